// librvkmusic.so: the music port on FluidSynth with a General MIDI sound font.
#include <fluidsynth.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/music/music_port.h"

namespace rvk::media {
namespace {

// The same rate is given to the synthesizer and written into the WAV header. Each stereo 16-bit
// frame is 4 bytes.
constexpr int kSampleRate = 44100;

// A log sink that drops every message. Open installs it for each log level so FluidSynth prints
// nothing.
void Quiet(int, const char*, void*) {}

// A WAV file of 16-bit stereo samples whose header is brought up to date after every piece of audio, so that the
// file is complete whenever the process ends.
class WavFile {
 public:
  // The header is written at once with zero sizes, so even a file that never gets audio is a
  // valid, empty WAV.
  bool Open(const char* path) {
    file_ = std::fopen(path, "wb");
    if (!file_) return false;
    WriteHeader();
    return std::ferror(file_) == 0;
  }
  ~WavFile() {
    if (file_) std::fclose(file_);
  }
  // After each write the header is rewritten with the new sizes. The file position then goes back
  // to the end so the next samples append, and the flush keeps the file on disk complete.
  void Append(const std::vector<int16_t>& samples) {
    if (!file_ || samples.empty()) return;
    std::fwrite(samples.data(), sizeof(int16_t), samples.size(), file_);
    dataBytes_ += static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    WriteHeader();
    std::fseek(file_, 0, SEEK_END);
    std::fflush(file_);
  }

 private:
  // WAV fields are little-endian, so the bytes are written lowest first.
  void Put32(uint32_t value) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, file_);
  }
  void Put16(uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, file_);
  }
  void WriteHeader() {
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file_);
    // The RIFF size is the 36 header bytes that follow this field plus the data. For example, 4096
    // frames are 16384 data bytes, giving 16420.
    Put32(36 + dataBytes_);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(16);
    Put16(1);  // PCM
    Put16(2);
    Put32(kSampleRate);
    // The byte rate is 44100 × 4 = 176400. The block align of 4 is 2 channels × 2 bytes, and the
    // sample width is 16 bits.
    Put32(kSampleRate * 4);
    Put16(4);
    Put16(16);
    std::fwrite("data", 1, 4, file_);
    Put32(dataBytes_);
  }

  std::FILE* file_ = nullptr;
  uint32_t dataBytes_ = 0;
};

class FluidMusicPort final : public MusicPort {
 public:
  ~FluidMusicPort() override {
    if (driver_) delete_fluid_audio_driver(driver_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  // When Fail returns, the objects already made stay in the members and the destructor frees them.
  bool Open(const MusicPortRequest& request, std::string& failure) {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, Quiet, nullptr);
    settings_ = new_fluid_settings();
    if (!settings_) return Fail(failure, "the synthesizer's settings cannot be made");
    fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(settings_, "synth.gain", 0.5);
    // The synthesizer is driven from this thread only; no MIDI input, no shell.
    fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return Fail(failure, "the synthesizer cannot be made");
    if (fluid_synth_sfload(synth_, request.soundFont, 1) == FLUID_FAILED) {
      return Fail(failure, std::string("the sound font cannot be read: ") + request.soundFont);
    }
    // A file output takes precedence over the device: no audio driver is made and Render writes
    // the samples itself.
    if (request.outFile && *request.outFile) {
      toFile_ = true;
      if (!wav_.Open(request.outFile)) return Fail(failure, std::string("cannot write ") + request.outFile);
      return true;
    }
    // The sound device when there is one; without one the synthesizer only keeps the timing.
    if (!request.useDevice) return true;
    // Tries pulseaudio, then alsa. If neither can be made, Open still succeeds and the port plays
    // silently.
    for (const char* driverName : {"pulseaudio", "alsa"}) {
      fluid_settings_setstr(settings_, "audio.driver", driverName);
      driver_ = new_fluid_audio_driver(settings_, synth_);
      if (driver_) break;
    }
    return true;
  }

  // The channel is the low nibble of the status. A note-on with velocity 0 counts as a note-off,
  // and statuses other than these four (pitch bend, for example) are ignored.
  void Send(const MidiMessage& message) override {
    const int channel = message.status & 0x0F;
    switch (message.status & 0xF0) {
      case 0x80: fluid_synth_noteoff(synth_, channel, message.data1); break;
      case 0x90:
        if (message.data2 == 0) {
          fluid_synth_noteoff(synth_, channel, message.data1);
        } else {
          fluid_synth_noteon(synth_, channel, message.data1, message.data2);
        }
        break;
      case 0xB0: fluid_synth_cc(synth_, channel, message.data1, message.data2); break;
      case 0xC0: fluid_synth_program_change(synth_, channel, message.data1); break;
      default: break;
    }
  }

  bool RendersToFile() const override { return toFile_; }

  // For example, three calls of 10 ms give targets of 441, 882 and 1323 frames. With 1 ms calls
  // the targets are 44, 88, 132, each rounded down from the exact total, so no error accumulates.
  void Render(int64_t milliseconds) override {
    if (!toFile_ || milliseconds <= 0) return;
    // Sample positions come from the whole time rendered, so rounding never adds up.
    renderedMs_ += milliseconds;
    const int64_t target = renderedMs_ * kSampleRate / 1000;
    int64_t frames = target - renderedFrames_;
    constexpr int64_t kChunk = 4096;
    std::vector<int16_t> samples;
    while (frames > 0) {
      // Renders in chunks of at most 4096 frames, which is 8192 interleaved samples.
      const int count = static_cast<int>(frames < kChunk ? frames : kChunk);
      samples.assign(static_cast<size_t>(count) * 2, 0);
      // The left channel goes to even offsets and the right to odd ones, a stride of 2, so the
      // buffer comes out interleaved.
      fluid_synth_write_s16(synth_, count, samples.data(), 0, 2, samples.data(), 1, 2);
      wav_.Append(samples);
      frames -= count;
      renderedFrames_ += count;
    }
  }

  // A MIDI system reset of the synthesizer, which also ends any sounding notes.
  void Reset() override { fluid_synth_system_reset(synth_); }

 private:
  static bool Fail(std::string& failure, std::string why) {
    failure = std::move(why);
    return false;
  }

  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  bool toFile_ = false;
  WavFile wav_;
  int64_t renderedMs_ = 0;
  int64_t renderedFrames_ = 0;
};

}  // namespace
}  // namespace rvk::media

// On success the caller owns the returned port. On failure the message is copied into the caller's
// buffer, truncated to its size.
extern "C" __attribute__((visibility("default"))) rvk::media::MusicPort* rvk_music_port_open(
    const rvk::media::MusicPortRequest& request) {
  auto port = std::make_unique<rvk::media::FluidMusicPort>();
  std::string failure;
  if (!port->Open(request, failure)) {
    if (request.failure && request.failureSize > 0) {
      std::snprintf(request.failure, request.failureSize, "%s", failure.c_str());
    }
    return nullptr;
  }
  return port.release();
}
