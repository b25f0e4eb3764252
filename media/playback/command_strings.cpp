/*
 * Interprets media command strings of the open, play and status kind for players that the opener
 * makes. Send splits a command with CommandWords, handles open and "close all" itself, and for
 * every other verb looks up the device by the second word, an alias compared in lower case, in
 * devices_. Each Device holds its player, whether it is a CD, and whether places are written as
 * tmsf; ReadPlace, PositionText and LengthText convert between that form and milliseconds. The
 * waiter is asked between waits while "play … wait" runs, and the wait ends when it returns false.
 */
#include "media/playback/command_strings.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "platform/path_mapping.h"

namespace rvk::media {

namespace {

// Only ASCII letters are lowered, so verbs and aliases match case-insensitively in ASCII alone.
Text Lower(TextView text) {
  Text lower(text);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

// A missing word gives empty text, which matches no keyword.
Text Word(const std::vector<Text>& words, size_t index) { return index < words.size() ? Lower(words[index]) : Text(); }

// Digits only, no sign; "12a" and values above 2^40 are refused and leave `value` untouched.
bool ReadWhole(TextView text, int64_t& value) {
  if (text.empty()) return false;
  int64_t result = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    result = result * 10 + (c - u'0');
    if (result > (int64_t{1} << 40)) return false;
  }
  value = result;
  return true;
}

Text Number(int64_t value) { return text::FromUtf8(std::to_string(value)); }

// Each part gets at least two digits, joined by colons: {1, 3, 5, 0} gives "01:03:05:00".
Text Clock(std::initializer_list<int64_t> parts) {
  std::string out;
  for (int64_t part : parts) {
    char two[24];
    std::snprintf(two, sizeof two, "%s%02lld", out.empty() ? "" : ":", static_cast<long long>(part));
    out += two;
  }
  return text::FromUtf8(out);
}

Text Unknown(TextView word) { return u"「" + Text(word) + u"」は、メディアの命令として分かりません。"; }

}  // namespace

// Spaces, tabs and ideographic spaces separate words; a double-quoted word keeps its spaces, and a
// quote without its closing mark runs to the end.
std::vector<Text> CommandWords(TextView command) {
  std::vector<Text> words;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && (command[i] == u' ' || command[i] == u'\t' || command[i] == u'　')) ++i;
    if (i >= command.size()) break;
    if (command[i] == u'"') {
      const size_t close = command.find(u'"', i + 1);
      const size_t end = close == TextView::npos ? command.size() : close;
      words.emplace_back(command.substr(i + 1, end - i - 1));
      // Skips the closing quote, or moves past the end when there was none.
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < command.size() && command[end] != u' ' && command[end] != u'\t' && command[end] != u'　') ++end;
    words.emplace_back(command.substr(i, end - i));
    i = end;
  }
  return words;
}

MediaCommandStrings::MediaCommandStrings(Opener opener, Waiter waiter)
    : opener_(std::move(opener)), waiter_(std::move(waiter)) {}

MediaCommandStrings::~MediaCommandStrings() = default;

MediaCommandStrings::Device* MediaCommandStrings::FindDevice(TextView alias) {
  const auto found = devices_.find(Lower(alias));
  return found == devices_.end() ? nullptr : &found->second;
}

MediaPlayer* MediaCommandStrings::Find(TextView alias) {
  Device* device = FindDevice(alias);
  return device ? device->player.get() : nullptr;
}

void MediaCommandStrings::Close(TextView alias) { devices_.erase(Lower(alias)); }

void MediaCommandStrings::CloseAll() { devices_.clear(); }

// An alias that is already open is refused; when the opener gives no player, its own error text is
// passed on.
bool MediaCommandStrings::OpenFile(const std::string& path, TextView alias, uint64_t window, Text& error) {
  if (FindDevice(alias)) {
    error = u"「" + Text(alias) + u"」は、既に開かれています。";
    return false;
  }
  std::unique_ptr<MediaPlayer> player = opener_(path, false, window, error);
  if (!player) return false;
  // Stored under the lowered alias, not a CD, in milliseconds format.
  devices_[Lower(alias)] = Device{std::move(player), false, false};
  return true;
}

bool MediaCommandStrings::OpenCd(const std::string& drive, TextView alias, Text& error) {
  if (FindDevice(alias)) {
    error = u"「" + Text(alias) + u"」は、既に開かれています。";
    return false;
  }
  std::unique_ptr<MediaPlayer> player = opener_(drive, true, 0, error);
  if (!player) return false;
  devices_[Lower(alias)] = Device{std::move(player), true, false};
  return true;
}

bool MediaCommandStrings::Send(TextView command, Text& reply, Text& error) {
  reply.clear();
  const std::vector<Text> words = CommandWords(command);
  if (words.empty()) {
    error = u"メディアの命令がありません。";
    return false;
  }
  const Text verb = Word(words, 0);
  if (verb == u"open") return Open(words, reply, error);
  // "close all" is handled before the alias lookup, since "all" names no device.
  if (verb == u"close" && Word(words, 1) == u"all") {
    CloseAll();
    return true;
  }
  if (verb != u"close" && verb != u"play" && verb != u"pause" && verb != u"resume" && verb != u"stop" &&
      verb != u"seek" && verb != u"set" && verb != u"status" && verb != u"where" && verb != u"put") {
    error = Unknown(words[0]);
    return false;
  }
  Device* device = words.size() > 1 ? FindDevice(words[1]) : nullptr;
  if (!device) {
    error = u"「" + (words.size() > 1 ? words[1] : Text()) + u"」と言うメディアは開かれていません。";
    return false;
  }
  MediaPlayer& player = *device->player;
  bool wait = false;
  // "wait" counts anywhere after the alias.
  for (size_t i = 2; i < words.size(); ++i) wait = wait || Word(words, i) == u"wait";

  if (verb == u"close") {
    Close(words[1]);
    return true;
  }
  if (verb == u"play") {
    int64_t from = -1;
    // From stays -1 without a "from", the same value resume passes; with several "from" words the
    // last wins, and an unreadable place is an error.
    for (size_t i = 2; i + 1 < words.size(); ++i) {
      if (Word(words, i) == u"from" && !ReadPlace(*device, words[i + 1], from)) {
        error = Unknown(words[i + 1]);
        return false;
      }
    }
    std::string why;
    if (!player.Play(from, why)) {
      error = text::FromUtf8(why);
      return false;
    }
    // Polls every 10 ms until the player leaves the playing mode or the waiter says stop.
    while (wait && player.Mode() == PlayerMode::kPlaying && waiter_()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  if (verb == u"pause") {
    player.Pause();
    return true;
  }
  if (verb == u"resume") {
    std::string why;
    if (!player.Play(-1, why)) {
      error = text::FromUtf8(why);
      return false;
    }
    return true;
  }
  if (verb == u"stop") {
    player.Stop();
    return true;
  }
  if (verb == u"seek") {
    int64_t to = 0;
    const Text place = Word(words, 3);
    // "start" is 0, "end" is the length (assigned inside the condition), and anything else is read
    // by ReadPlace in the device's format.
    if (Word(words, 2) != u"to" ||
        !(place == u"start" || (place == u"end" && (to = player.LengthMs(), true)) ||
          ReadPlace(*device, words.size() > 3 ? words[3] : Text(), to))) {
      error = Unknown(words.size() > 3 ? words[3] : words.back());
      return false;
    }
    player.Seek(to);
    return true;
  }
  if (verb == u"set") {
    if (Word(words, 2) == u"time" && Word(words, 3) == u"format") {
      const Text format = Word(words, 4);
      if (format == u"milliseconds" || format == u"ms") {
        device->tmsf = false;
        return true;
      }
      // tmsf is accepted only by CD devices.
      if (format == u"tmsf" && device->cd) {
        device->tmsf = true;
        return true;
      }
      error = Unknown(words.size() > 4 ? words[4] : Text(u"time format"));
      return false;
    }
    // The fourth word is not checked; "on" sets both channels to 1 and "off" to 0.
    if (Word(words, 2) == u"audio" && (Word(words, 4) == u"on" || Word(words, 4) == u"off")) {
      const double volume = Word(words, 4) == u"on" ? 1.0 : 0.0;
      player.SetVolume(volume, volume);
      return true;
    }
    error = Unknown(words.size() > 2 ? words[2] : words[0]);
    return false;
  }
  if (verb == u"status") return Status(*device, words, reply, error);
  if (verb == u"where") {
    int width = 0, height = 0;
    if (!player.VideoSize(width, height)) {
      error = u"このメディアには映像がありません。";
      return false;
    }
    // The reply is "0 0 width height".
    reply = u"0 0 " + Number(width) + u" " + Number(height);
    return true;
  }
  // put … window at x y w h, put … destination at x y w h
  int64_t place[4] = {};
  // Needs "at" as the fourth word and four whole numbers after it, as in "put v window at 10 20
  // 320 240"; the third word is not checked.
  if (Word(words, 3) != u"at" || words.size() < 8) {
    error = Unknown(words.size() > 2 ? words[2] : words[0]);
    return false;
  }
  for (int k = 0; k < 4; ++k) {
    if (!ReadWhole(words[4 + k], place[k])) {
      error = Unknown(words[4 + k]);
      return false;
    }
  }
  player.PlaceVideo(static_cast<int>(place[0]), static_cast<int>(place[1]), static_cast<int>(place[2]),
                    static_cast<int>(place[3]));
  return true;
}

bool MediaCommandStrings::Open(const std::vector<Text>& words, Text& reply, Text& error) {
  if (words.size() < 2) {
    error = u"開くメディアがありません。";
    return false;
  }
  Text type, alias;
  uint64_t window = 0;
  for (size_t i = 2; i < words.size(); ++i) {
    const Text word = Word(words, i);
    // These options take the next word as their value; "wait", "shareable" and "notify" are
    // accepted and ignored.
    if (i + 1 < words.size() && (word == u"type" || word == u"alias" || word == u"parent" || word == u"style")) {
      if (word == u"type") type = Lower(words[i + 1]);
      if (word == u"alias") alias = words[i + 1];
      if (word == u"parent") {
        int64_t handle = 0;
        // A parent that is not a whole number leaves the window at 0.
        if (ReadWhole(words[i + 1], handle)) window = static_cast<uint64_t>(handle);
      }
      ++i;
    } else if (word != u"wait" && word != u"shareable" && word != u"notify") {
      error = Unknown(words[i]);
      return false;
    }
  }
  const Text& name = words[1];
  // The alias defaults to the name as written.
  if (alias.empty()) alias = name;
  if (Lower(name) == u"cdaudio" || type == u"cdaudio") {
    // A drive letter means nothing here: a device path names the drive, anything else is the default drive.
    const std::string drive = name.substr(0, 5) == u"/dev/" ? text::ToUtf8(name) : std::string();
    return OpenCd(drive, alias, error);
  }
  reply.clear();
  // The file name goes through ToNativePath before the opener sees it.
  return OpenFile(text::ToUtf8(platform::ToNativePath(name)), alias, window, error);
}

bool MediaCommandStrings::Status(Device& device, const std::vector<Text>& words, Text& reply, Text& error) {
  MediaPlayer& player = *device.player;
  Text item;
  for (size_t i = 2; i < words.size(); ++i) {
    if (Word(words, i) == u"wait") continue;
    // The item is the lowered words after the alias without "wait": "status cd length track 3"
    // gives "length track 3".
    item += (item.empty() ? Text() : Text(u" ")) + Word(words, i);
  }
  int64_t track = 0;
  const bool ofTrack = item.size() > 6 && (item.substr(0, 13) == u"length track " ||
                                           item.substr(0, 15) == u"position track ");
  // The track number is the item's last word.
  if (ofTrack && !ReadWhole(TextView(item).substr(item.rfind(u' ') + 1), track)) {
    error = Unknown(item);
    return false;
  }
  if (item == u"mode") {
    switch (player.Mode()) {
      case PlayerMode::kPlaying: reply = u"playing"; break;
      case PlayerMode::kPaused: reply = u"paused"; break;
      case PlayerMode::kStopped: reply = u"stopped"; break;
    }
  } else if (item == u"position") {
    reply = PositionText(device, player.PositionMs());
  } else if (item == u"length") {
    reply = LengthText(device, player.LengthMs());
  } else if (ofTrack && item[0] == u'l') {
    reply = LengthText(device, player.TrackLengthMs(static_cast<int>(track)));
  } else if (ofTrack) {
    reply = PositionText(device, player.TrackStartMs(static_cast<int>(track)));
  } else if (item == u"number of tracks") {
    // Anything but a CD reports one track.
    reply = Number(device.cd ? player.TrackCount() : 1);
  } else if (item == u"current track") {
    reply = u"1";
  } else if (item == u"time format") {
    reply = device.tmsf ? u"tmsf" : u"milliseconds";
  } else if (item == u"ready" || item == u"media present") {
    reply = u"true";
  } else {
    error = Unknown(item.empty() ? Text(u"status") : item);
    return false;
  }
  return true;
}

bool MediaCommandStrings::ReadPlace(const Device& device, TextView written, int64_t& ms) {
  // In milliseconds format a place is a single whole number.
  if (!device.tmsf) return ReadWhole(written, ms);
  // tt[:mm[:ss[:ff]]]
  int64_t parts[4] = {};
  size_t count = 0, start = 0;
  for (;;) {
    const size_t colon = written.find(u':', start);
    if (count == 4 || !ReadWhole(written.substr(start, colon == TextView::npos ? TextView::npos : colon - start),
                                 parts[count])) {
      return false;
    }
    ++count;
    if (colon == TextView::npos) break;
    start = colon + 1;
  }
  // Frames are 75 per second: "2:01:30:15" gives TrackStartMs(2) + 60000 + 30000 + 200. Fewer than
  // four parts leave the rest 0.
  ms = device.player->TrackStartMs(static_cast<int>(parts[0])) + parts[1] * 60000 + parts[2] * 1000 +
       parts[3] * 1000 / 75;
  return true;
}

Text MediaCommandStrings::PositionText(Device& device, int64_t ms) {
  if (!device.tmsf) return Number(ms);
  // The track field is always 1 and the minutes count from the start: 125400 ms gives
  // "01:02:05:30".
  return Clock({1, ms / 60000, ms / 1000 % 60, ms % 1000 * 75 / 1000});
}

Text MediaCommandStrings::LengthText(const Device& device, int64_t ms) {
  if (!device.tmsf) return Number(ms);
  // The same clock without a track field: 125400 ms gives "02:05:30".
  return Clock({ms / 60000, ms / 1000 % 60, ms % 1000 * 75 / 1000});
}

}  // namespace rvk::media
