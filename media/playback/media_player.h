// One opened medium (a sound or video file, or an audio CD) as the media command layer drives it. The GStreamer
// module (librvkplayback.so) implements it and is opened on the first medium, so programs that never play
// anything do not load GStreamer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace rvk::media {

enum class PlayerMode { kStopped, kPlaying, kPaused };

// Left and right volumes as one volume (the louder side) and a balance that turns the quieter side down, as simple
// panning does: from -1 (right silent) over 0 (both alike) to 1 (left silent).
inline double SideBalance(double left, double right) {
  if (left == right || (left <= 0 && right <= 0)) return 0;
  return right > left ? 1 - left / right : -(1 - right / left);
}

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  // Plays from `fromMs` (or from where it stands when negative). False with `error` set when it cannot.
  virtual bool Play(int64_t fromMs, std::string& error) = 0;
  virtual void Pause() = 0;
  // Stops where it is; Play without a place continues from there.
  virtual void Stop() = 0;
  virtual bool Seek(int64_t ms) = 0;
  // Stopped once the medium has played to its end.
  virtual PlayerMode Mode() = 0;
  virtual int64_t PositionMs() = 0;
  virtual int64_t LengthMs() = 0;
  // Video only: the picture's own size; false for sound.
  virtual bool VideoSize(int& width, int& height) = 0;
  // Video shown inside a window: where in it, in its pixels.
  virtual void PlaceVideo(int x, int y, int width, int height) = 0;
  // Tags read from the medium (title, artist, album, date, comment, genre) and stream facts (sample rate, bit
  // rate, channels), by those English names.
  virtual std::map<std::string, std::string> Facts() = 0;
  // Volume from 0 to 1 on each side (both at their mean when the balance element is missing).
  virtual void SetVolume(double left, double right) = 0;
  // Audio CDs: tracks, the track playing (from 1), a track's start and length; 0 for other media.
  virtual int TrackCount() = 0;
  virtual int64_t TrackStartMs(int track) = 0;
  virtual int64_t TrackLengthMs(int track) = 0;
};

// How the module is asked to open a medium. `path` is a file, or for a CD the drive's device (empty: the
// default drive). `window` is the native window a video shows in (0: a window of its own, or none without a
// display). `useDevice` false plays to no sound device at the same pace. Null with `error` filled in on failure.
struct PlayerRequest {
  const char* path;
  bool cd;
  uint64_t window;
  bool useDevice;
  char* error;
  size_t errorSize;
};
using PlaybackModuleEntry = MediaPlayer* (*)(const PlayerRequest& request);
inline constexpr const char* kPlaybackModuleEntryName = "rvk_media_player_open";
inline constexpr const char* kPlaybackModuleFileName = "librvkplayback.so";

}  // namespace rvk::media
