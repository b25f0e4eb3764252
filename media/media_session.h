// The media state of the process: the music port of 演奏 with its settings, and the one medium that 再生 plays.
// Made by the first media command and installed on the engine, which asks it for the repeat check before each
// statement and stops the medium at the end of every top-level run.
#pragma once

#include <cstdint>
#include <memory>

#include "lang/engine/engine.h"
#include "media/music/music_port.h"
#include "media/playback/command_strings.h"

namespace rvk::media {

class MediaSession final : public engine::MediaHooks {
 public:
  explicit MediaSession(engine::Engine& engine);
  ~MediaSession() override;

  // Music settings (音色, テンポ): the instrument returns to 1 at every run's end; a tempo of 0 means 120.
  int Instrument = 1;
  int Tempo = 0;

  // The music port, opened on the first call; null with `failure` set when no synthesizer can be had.
  MusicPort* MusicPortFor(Text& failure);
  // Every media stop closes the port: the notes sounding end. A piece playing on it ends too (it sees the count
  // change).
  void CloseMusicPort();
  uint64_t MusicPortClosings() const { return portClosings_; }

  // Playback: how the current medium was opened, which decides what the commands and properties address.
  enum class Kind { kNone, kCd, kMidi, kMci, kMp3 };
  enum class PlayState { kStopped, kPlaying, kPaused };
  Kind kind = Kind::kNone;
  PlayState playState = PlayState::kStopped;
  bool repeat = false;
  bool mp3ThroughMci = false;  // once an MP3 file failed to open as MP3, every later one plays as a plain medium
  Text midiTitle;
  Text mp3File;
  int volumeLeft = 100, volumeRight = 100;  // ＭＰ３のボリューム左 and 右, 0 to 100
  // Printing: where the next line of text goes, in millimetres from the top.
  double printLineY = 0;

  // The command strings over the opened media; the medium of 再生 is "rvkmedia" (a CD "cdaudio").
  MediaCommandStrings& Commands() { return commands_; }
  // A short sound (再生 of a wave file) plays on its own, beside the medium; a new one replaces it.
  void PlaySound(const std::string& path, bool waitForEnd);
  // "状態" of the current medium: 再生中, 一時停止中, 停止中, or the device's own word; empty with no medium.
  Text Status();
  // 停止: the medium stops and closes, the music port closes, the repeat ends.
  void StopMedium();

  bool RepeatCheck() override;
  void EndRun() override;

 private:
  engine::Engine& engine_;
  MediaCommandStrings commands_;
  std::unique_ptr<MediaPlayer> sound_;
  std::unique_ptr<MusicPort> port_;
  bool portOpen_ = false;
  uint64_t portClosings_ = 0;
};

// The session of this engine, made and installed on first use.
MediaSession& MediaOf(engine::Engine& engine);

}  // namespace rvk::media
