// The media command strings: "open", "play rvkmedia from 0", "status rvkmedia mode" … answered the way programs
// expect, over opened media named by alias. Programs send such strings with 命令 (to MCI); the playback commands
// use the same devices through the structured calls, so a file name is always an argument and never text inside a
// command that a quotation mark in the name could end.
//
// Replies: mode is "playing", "paused" or "stopped"; positions and lengths are milliseconds, or for an audio CD in
// the track time format tt:mm:ss:ff (positions) and mm:ss:ff (lengths); "where … source" is "0 0 width height".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lang/text/text.h"
#include "media/playback/media_player.h"

namespace rvk::media {

class MediaCommandStrings {
 public:
  // Opens a medium: a file, or an audio CD (`path` the drive, empty for the default one). Null with `error` set.
  using Opener = std::function<std::unique_ptr<MediaPlayer>(const std::string& path, bool cd, uint64_t window,
                                                            Text& error)>;
  // Lets events run while a command waits ("play … wait"); false when the program is to stop.
  using Waiter = std::function<bool()>;
  MediaCommandStrings(Opener opener, Waiter waiter);
  ~MediaCommandStrings();

  // A command string as a program writes it: true with `reply` set, or false with `error` set.
  bool Send(TextView command, Text& reply, Text& error);

  // Structured opens. `alias` names the device for later commands; `window` is where a video shows (0: none).
  bool OpenFile(const std::string& path, TextView alias, uint64_t window, Text& error);
  bool OpenCd(const std::string& drive, TextView alias, Text& error);

  // The device named `alias` (any letter case), or null.
  MediaPlayer* Find(TextView alias);
  void Close(TextView alias);
  void CloseAll();

 private:
  struct Device {
    std::unique_ptr<MediaPlayer> player;
    bool cd = false;
    bool tmsf = false;  // positions in the track time format instead of milliseconds
  };
  Device* FindDevice(TextView alias);
  bool Open(const std::vector<Text>& words, Text& reply, Text& error);
  bool Status(Device& device, const std::vector<Text>& words, Text& reply, Text& error);
  // A place written in the device's time format, in milliseconds; false when it is not one.
  bool ReadPlace(const Device& device, TextView written, int64_t& ms);
  Text PositionText(Device& device, int64_t ms);
  Text LengthText(const Device& device, int64_t ms);

  Opener opener_;
  Waiter waiter_;
  std::map<Text, Device> devices_;  // by alias, in lower case
};

// A command string cut into words at blanks; a part in double quotation marks is one word without them.
std::vector<Text> CommandWords(TextView command);

}  // namespace rvk::media
