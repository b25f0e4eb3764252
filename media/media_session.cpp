/*
 * Gives the engine its media session, which loads two modules only when first needed: a playback
 * module that makes one MediaPlayer per medium or short sound, and a music module that makes the
 * synthesizer port. Each module's entry is looked up in statics, so a load that failed with a
 * message is not tried again and later requests get the same text. The commands of 再生 go through
 * commands_, which opens players with OpenPlayer and pumps GUI events while it waits. StopMedium
 * ends things in a fixed order (the medium, then the port, then the repeat), and EndRun adds the
 * sound, the print document and the instrument.
 */
#include "media/media_session.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "lang/text/utf.h"
#include "media/printing/print_backend.h"
#include "platform/modules.h"

namespace rvk::media {

namespace {

// The General MIDI sound font: RVKRUN_SOUNDFONT, else the system's default one.
std::string SoundFontPath() {
  // The variable counts only when it is set and not empty. Otherwise the first system path that
  // exists is used, and the first path is used even when neither exists, so the synthesizer still
  // gets a path to report.
  if (const char* chosen = std::getenv("RVKRUN_SOUNDFONT"); chosen && *chosen) return chosen;
  // The error_code overload of exists() does not throw; a path it cannot check counts as missing.
  std::error_code error;
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
    if (std::filesystem::exists(path, error)) return path;
  }
  return "/usr/share/sounds/sf2/default-GM.sf2";
}

// The entry is cached in statics. The module is opened again only while no entry is cached and no
// failure text was kept. `failure` is overwritten on every call and is empty when the entry was
// loaded.
PlaybackModuleEntry PlaybackModule(Text& failure) {
  static PlaybackModuleEntry entry = nullptr;
  static Text loadFailure;
  if (!entry && loadFailure.empty()) {
    entry = reinterpret_cast<PlaybackModuleEntry>(
        platform::OpenModuleEntry(kPlaybackModuleFileName, kPlaybackModuleEntryName, loadFailure));
  }
  failure = loadFailure;
  return entry;
}

// Returns null with `error` set either to the module's load failure or to the message the module
// wrote into `reason`.
std::unique_ptr<MediaPlayer> OpenPlayer(const std::string& path, bool cd, uint64_t window, Text& error) {
  PlaybackModuleEntry entry = PlaybackModule(error);
  if (!entry) return nullptr;
  // RVKRUN_AUDIO_OUT set (to a file or "none") keeps playback off the sound device, as tests want.
  const char* out = std::getenv("RVKRUN_AUDIO_OUT");
  // The sound device is used only when playback is not redirected and the platform reports a
  // device. Otherwise the module plays on a paced fake sink.
  const bool useDevice = !(out && *out) && platform::SoundDeviceExists();
  // The module writes its message into this fixed buffer of the size passed. Zeroing it first
  // makes an unwritten reason convert to empty text.
  char reason[512] = {};
  std::unique_ptr<MediaPlayer> player(entry({path.c_str(), cd, window, useDevice, reason, sizeof reason}));
  if (!player) error = text::FromUtf8(reason);
  return player;
}

}  // namespace

// The wait callback given to commands_ pumps pending GUI events and returns false once the engine
// has a stop pending.
MediaSession::MediaSession(engine::Engine& engine)
    : engine_(engine),
      commands_(OpenPlayer, [&engine] {
        engine.eventPump().ProcessPendingEvents();
        return !engine.StopPending();
      }) {}

MediaSession::~MediaSession() = default;

// port_ is made once and kept for the whole session. portOpen_ tracks whether the port has been
// reset since the last CloseMusicPort.
MusicPort* MediaSession::MusicPortFor(Text& failure) {
  if (!port_) {
    static MusicModuleEntry entry = nullptr;
    static Text loadFailure;
    if (!entry && loadFailure.empty()) {
      entry = reinterpret_cast<MusicModuleEntry>(
          platform::OpenModuleEntry(kMusicModuleFileName, kMusicModuleEntryName, loadFailure));
    }
    if (!entry) {
      failure = loadFailure;
      return nullptr;
    }
    // RVKRUN_AUDIO_OUT: a WAV file to render into, or "none" for no sound device.
    const char* out = std::getenv("RVKRUN_AUDIO_OUT");
    const std::string outValue = out ? out : "";
    // "none" gives an empty output file and no device. Any other value is made absolute by
    // platform::AbsoluteFromStart and used as the WAV file.
    const bool none = outValue == "none";
    const std::string outFile = none ? std::string() : platform::AbsoluteFromStart(outValue);
    const std::string soundFont = SoundFontPath();
    char reason[512] = {};
    port_.reset(entry({outFile.c_str(), !none && platform::SoundDeviceExists(), soundFont.c_str(), reason,
                       sizeof reason}));
    if (!port_) {
      failure = text::FromUtf8(reason);
      return nullptr;
    }
  }
  // Each first use after a closing resets the synthesizer, so a new piece starts from its default
  // state.
  if (!portOpen_) {
    port_->Reset();
    portOpen_ = true;
  }
  return port_.get();
}

void MediaSession::CloseMusicPort() {
  if (!portOpen_) return;
  // The synthesizer stays loaded (its sound font is large); closing silences it.
  port_->Reset();
  portOpen_ = false;
  // A closing while the port is already closed returns early and adds nothing to the count.
  ++portClosings_;
}

void MediaSession::PlaySound(const std::string& path, bool waitForEnd) {
  // The old sound is destroyed before the new one opens, so two short sounds never overlap. A
  // failed open leaves no sound at all.
  sound_.reset();
  Text ignored;
  sound_ = OpenPlayer(path, false, 0, ignored);
  std::string why;
  // A sound that cannot be played stays silent, as a missing sound does.
  if (!sound_ || !sound_->Play(0, why)) {
    sound_.reset();
    return;
  }
  // Polls every 10 ms while pumping events. When waitForEnd is false the sound stays in sound_ and
  // plays on until it is replaced or EndRun releases it.
  while (waitForEnd && sound_->Mode() == PlayerMode::kPlaying && !engine_.StopPending()) {
    engine_.eventPump().ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Text MediaSession::Status() {
  const TextView alias = kind == Kind::kCd ? TextView(u"cdaudio") : TextView(u"rvkmedia");
  if (kind == Kind::kNone) return {};
  Text reply, error;
  // A failed query reports error 499 with the stop icon and returns empty, the same as having no
  // medium.
  if (!commands_.Send(u"status " + Text(alias) + u" mode", reply, error)) {
    engine_.ReportError(499, engine::kStopIcon, error);
    return {};
  }
  // Only these three device words are translated; any other reply is returned unchanged.
  if (reply == u"playing") return u"再生中";
  if (reply == u"paused") return u"一時停止中";
  if (reply == u"stopped") return u"停止中";
  return reply;
}

void MediaSession::StopMedium() {
  Text reply, error;
  switch (kind) {
    case Kind::kNone:
      break;
    case Kind::kCd:
      // The errors of stop and close are ignored, so a stop always ends with kind kNone.
      commands_.Send(u"stop cdaudio wait", reply, error);
      commands_.Send(u"close cdaudio", reply, error);
      playState = PlayState::kStopped;
      break;
    default:
      commands_.Send(u"stop rvkmedia wait", reply, error);
      commands_.Send(u"close rvkmedia", reply, error);
      playState = PlayState::kStopped;
      break;
  }
  CloseMusicPort();
  repeat = false;
  kind = Kind::kNone;
}

// Returns true whenever repeat is on, whether or not a restart was sent. A CD restarts with a
// plain play; any other medium restarts from 0. If Status fails, it returns empty, so no restart
// is sent.
bool MediaSession::RepeatCheck() {
  if (!repeat) return false;
  if (Status() != u"停止中") return true;
  Text reply, error;
  commands_.Send(kind == Kind::kCd ? u"play cdaudio" : u"play rvkmedia from 0", reply, error);
  playState = PlayState::kPlaying;
  return true;
}

// Tempo is kept across runs; only the instrument goes back to 1. A failure to end an open print
// document reports error 301.
void MediaSession::EndRun() {
  StopMedium();
  sound_.reset();
  // A document still open goes to the printer with the end of the run.
  if (PrintBackend* printing = PrintingIfLoaded()) {
    Text error;
    if (!printing->EndDocument(error)) engine_.ReportError(301, engine::kStopIcon, error);
  }
  Instrument = 1;
}

// The static_cast relies on the engine's media hooks having been installed by this function.
MediaSession& MediaOf(engine::Engine& engine) {
  if (!engine.MediaIfAny()) engine.InstallMedia(std::make_unique<MediaSession>(engine));
  return static_cast<MediaSession&>(*engine.MediaIfAny());
}

}  // namespace rvk::media
