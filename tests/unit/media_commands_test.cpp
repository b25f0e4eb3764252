#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lang/text/utf.h"
#include "media/playback/command_strings.h"
#include "media/playback/media_player.h"
#include "media/playback/midi_title.h"

namespace rvk::media {
namespace {

// A medium that records what it is asked and answers from its fields.
struct FakeState {
  std::vector<std::string> calls;
  PlayerMode mode = PlayerMode::kStopped;
  int64_t position = 0;
  int64_t length = 61500;
  bool video = false;
};

class FakePlayer final : public MediaPlayer {
 public:
  explicit FakePlayer(FakeState& state) : s_(state) {}
  bool Play(int64_t fromMs, std::string&) override {
    s_.calls.push_back("play " + std::to_string(fromMs));
    if (fromMs >= 0) s_.position = fromMs;
    s_.mode = PlayerMode::kPlaying;
    return true;
  }
  void Pause() override { s_.mode = PlayerMode::kPaused; }
  void Stop() override { s_.mode = PlayerMode::kStopped; }
  bool Seek(int64_t ms) override {
    s_.position = ms;
    return true;
  }
  PlayerMode Mode() override { return s_.mode; }
  int64_t PositionMs() override { return s_.position; }
  int64_t LengthMs() override { return s_.length; }
  bool VideoSize(int& width, int& height) override {
    width = 320;
    height = 240;
    return s_.video;
  }
  void PlaceVideo(int x, int y, int w, int h) override {
    s_.calls.push_back("place " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                       std::to_string(h));
  }
  std::map<std::string, std::string> Facts() override { return {}; }
  void SetVolume(double left, double) override { s_.calls.push_back("volume " + std::to_string(int(left))); }
  int TrackCount() override { return 12; }
  int64_t TrackStartMs(int track) override { return (track - 1) * 100000; }
  int64_t TrackLengthMs(int) override { return 100000; }

 private:
  FakeState& s_;
};

class MediaCommandStringsTest : public ::testing::Test {
 protected:
  MediaCommandStrings layer{[this](const std::string& path, bool cd, uint64_t window, Text& error)
                                -> std::unique_ptr<MediaPlayer> {
                              opened.push_back(path + (cd ? " cd" : "") + " " + std::to_string(window));
                              if (path.find("missing") != std::string::npos) {
                                error = u"cannot open";
                                return nullptr;
                              }
                              return std::make_unique<FakePlayer>(state);
                            },
                            [] { return true; }};
  FakeState state;
  std::vector<std::string> opened;

  // "reply" on success, "!error" on failure.
  std::string Send(const char16_t* command) {
    Text reply, error;
    return layer.Send(command, reply, error) ? text::ToUtf8(reply) : "!" + text::ToUtf8(error);
  }
};

TEST_F(MediaCommandStringsTest, AnswersCommandStrings) {
  const struct {
    const char16_t* command;
    const char* answer;
  } steps[] = {
      {u"status rvkmedia mode", "!「rvkmedia」と言うメディアは開かれていません。"},
      {u"open \"my song.mid\" type sequencer alias RvkMedia", ""},
      {u"open other.wav alias rvkmedia", "!「rvkmedia」は、既に開かれています。"},
      {u"set rvkmedia time format milliseconds", ""},
      {u"status rvkmedia mode", "stopped"},
      {u"play rvkmedia from 5000", ""},
      {u"STATUS RVKMEDIA MODE", "playing"},
      {u"status rvkmedia position", "5000"},
      {u"status rvkmedia length", "61500"},
      {u"status rvkmedia number of tracks", "1"},
      {u"pause rvkmedia", ""},
      {u"status rvkmedia mode", "paused"},
      {u"resume rvkmedia", ""},
      {u"seek rvkmedia to end", ""},
      {u"status rvkmedia position", "61500"},
      {u"seek rvkmedia to start", ""},
      {u"status rvkmedia position", "0"},
      {u"set rvkmedia time format tmsf", "!「tmsf」は、メディアの命令として分かりません。"},
      {u"where rvkmedia source", "!このメディアには映像がありません。"},
      {u"status rvkmedia loudness", "!「loudness」は、メディアの命令として分かりません。"},
      {u"dance rvkmedia", "!「dance」は、メディアの命令として分かりません。"},
      {u"", "!メディアの命令がありません。"},
      {u"stop rvkmedia wait", ""},
      {u"status rvkmedia mode", "stopped"},
      {u"close rvkmedia", ""},
      {u"status rvkmedia mode", "!「rvkmedia」と言うメディアは開かれていません。"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(text::ToUtf8(step.command));
    EXPECT_EQ(Send(step.command), step.answer);
  }
  // The quoted name is one word, passed on without its quotation marks.
  EXPECT_EQ(opened, (std::vector<std::string>{"my song.mid 0"}));
  EXPECT_EQ(state.calls, (std::vector<std::string>{"play 5000", "play -1"}));
}

TEST_F(MediaCommandStringsTest, VideoPlacesAndCdTimes) {
  state.video = true;
  EXPECT_EQ(Send(u"open clip.avi alias v parent 4242"), "");
  EXPECT_EQ(Send(u"where v source"), "0 0 320 240");
  EXPECT_EQ(Send(u"put v window at 0 0 160 120"), "");
  EXPECT_EQ(Send(u"put v window at 0 0 wide 120"), "!「wide」は、メディアの命令として分かりません。");
  EXPECT_EQ(Send(u"open cdaudio"), "");
  EXPECT_EQ(Send(u"set cdaudio time format tmsf"), "");
  EXPECT_EQ(Send(u"status cdaudio number of tracks"), "12");
  EXPECT_EQ(Send(u"play cdaudio from 3"), "");
  EXPECT_EQ(Send(u"status cdaudio position"), "01:03:20:00");
  EXPECT_EQ(Send(u"status cdaudio length"), "01:01:37");
  EXPECT_EQ(Send(u"open missing.wav alias m"), "!cannot open");
  EXPECT_EQ(Send(u"close all"), "");
  EXPECT_EQ(Send(u"status v mode"), "!「v」と言うメディアは開かれていません。");
  EXPECT_EQ(opened, (std::vector<std::string>{"clip.avi 4242", " cd 0", "missing.wav 0"}));
  EXPECT_EQ(state.calls[0], "place 0 0 160 120");
}

TEST(SideBalanceTest, TheQuieterSideKeepsItsShareOfTheLouder) {
  struct Case {
    double left, right, balance;
  };
  const Case cases[] = {{1, 1, 0}, {0, 0, 0}, {0.5, 1, 0.5}, {1, 0.25, -0.75}, {0, 0.8, 1}, {0.6, 0, -1}};
  for (const Case& c : cases) {
    const double balance = SideBalance(c.left, c.right);
    EXPECT_DOUBLE_EQ(balance, c.balance) << c.left << "," << c.right;
    // Simple panning turns down only the side the balance points away from.
    const double louder = std::max(c.left, c.right);
    EXPECT_DOUBLE_EQ(louder * (balance > 0 ? 1 - balance : 1), c.left);
    EXPECT_DOUBLE_EQ(louder * (balance < 0 ? 1 + balance : 1), c.right);
  }
}

TEST(CommandWordsTest, QuotesHoldBlanks) {
  const std::vector<Text> words = CommandWords(u"open  \"a b\\c d.mp3\"\talias x ");
  EXPECT_EQ(words, (std::vector<Text>{u"open", u"a b\\c d.mp3", u"alias", u"x"}));
  // An unclosed quotation runs to the end.
  EXPECT_EQ(CommandWords(u"open \"a b"), (std::vector<Text>{u"open", u"a b"}));
}

std::string MidiFile(const std::string& firstTrack) {
  std::string file = std::string("MThd\0\0\0\x06\0\x01\0\x01\x01\xE0", 14) + "MTrk";
  const auto size = static_cast<uint32_t>(firstTrack.size());
  file += static_cast<char>(size >> 24);
  file += static_cast<char>(size >> 16);
  file += static_cast<char>(size >> 8);
  file += static_cast<char>(size);
  return file + firstTrack;
}

TEST(MidiTitleTest, ReadsTheFirstTextEvent) {
  const std::string title = "\x83\x65\x83\x58\x83\x67";  // テスト in CP932
  const struct {
    std::string bytes;
    const char16_t* title;
  } cases[] = {
      {MidiFile(std::string("\0\xFF\x03\x06", 4) + title + std::string("\0\xFF\x2F\0", 4)), u"テスト"},
      {MidiFile(std::string("\0\xFF\x01\x02Hi", 6) + std::string("\0\xFF\x03\x01X", 5)), u"Hi"},
      // A length in two bytes: 0x81 0x00 is 128.
      {MidiFile(std::string("\0\xFF\x03\x81\x00", 5) + std::string(128, 'a')), nullptr},
      {MidiFile(std::string("\0\xFF\x03\x10short", 9)), u""},         // longer than its track
      {MidiFile(std::string("\0\x90\x3C\x7F\0\x80\x3C\0", 8)), u""},  // no title
      {"RIFF" + MidiFile("....").substr(4), u"MIDIファイルではありません"},
      {MidiFile("....").replace(14, 4, "XXXX"), u"トラックが見つかりません"},
      {"MThd", u""},  // 20 bytes or less
  };
  for (const auto& c : cases) {
    const Text expected = c.title ? Text(c.title) : Text(128, u'a');
    EXPECT_EQ(MidiTitle(c.bytes), expected);
  }
  // A track length past the end of the file gives nothing.
  std::string damaged = MidiFile(std::string("\0\xFF\x03\x02Hi", 6));
  damaged[21] = 0x40;
  EXPECT_EQ(MidiTitle(damaged), u"");
}

}  // namespace
}  // namespace rvk::media
