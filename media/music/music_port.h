// Where 演奏 sends its MIDI messages: a General MIDI synthesizer playing to the sound device, to nothing at the same
// timing when there is no device, or into a WAV file. The FluidSynth module (librvkmusic.so) implements it and is
// opened on the first 演奏, so programs that never play music do not load the synthesizer.
#pragma once

#include <cstdint>
#include <memory>

#include "lang/text/text.h"
#include "media/music/music_notation.h"

namespace rvk::media {

class MusicPort {
 public:
  virtual ~MusicPort() = default;
  virtual void Send(const MidiMessage& message) = 0;
  // A file port has a clock of its own: time passes only by Render, as fast as the synthesizer can fill it.
  virtual bool RendersToFile() const = 0;
  // File ports: `milliseconds` more audio from what the synthesizer plays now.
  virtual void Render(int64_t milliseconds) = 0;
  // Every note off and every channel back to its initial program and controllers.
  virtual void Reset() = 0;
};

// How the module is asked for a port. `outFile` empty: the sound device when `useDevice` and one can be opened,
// else nothing at the same timing; otherwise the WAV file to write. `soundFont` names the General MIDI sound font.
// Null with `failure` filled in when the synthesizer, the sound font or the file cannot be had.
struct MusicPortRequest {
  const char* outFile;
  bool useDevice;
  const char* soundFont;
  char* failure;
  size_t failureSize;
};
using MusicModuleEntry = MusicPort* (*)(const MusicPortRequest& request);
inline constexpr const char* kMusicModuleEntryName = "rvk_music_port_open";
inline constexpr const char* kMusicModuleFileName = "librvkmusic.so";

}  // namespace rvk::media
