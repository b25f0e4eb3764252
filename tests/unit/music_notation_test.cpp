#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lang/text/utf.h"
#include "media/music/music_notation.h"

namespace rvk::media {
namespace {

// "time status data1 data2" with the status in hex: 500 80 60 0 is the note-off of middle C at 0.5 seconds.
std::string Events(const std::vector<TimedMessage>& events) {
  std::string out;
  for (const TimedMessage& e : events) {
    char line[48];
    std::snprintf(line, sizeof line, "%s%lld %x %d %d", out.empty() ? "" : ", ", static_cast<long long>(e.atMs),
                  e.message.status, e.message.data1, e.message.data2);
    out += line;
  }
  return out;
}

TEST(MusicNotationTest, EventsOnAVirtualClock) {
  const struct {
    const char16_t* notation;
    int instrument;
    int tempo;
    const char* events;
  } cases[] = {
      {u"ド レ ミ", 1, 120, "0 c0 1 0, 0 90 60 127, 500 80 60 0, 500 90 62 127, 1000 80 62 0, 1000 90 64 127, "
                           "1500 80 64 0"},
      {u"ド", 1, 0, "0 c0 1 0, 0 90 60 127, 500 80 60 0"},  // tempo 0 plays at 120
      {u"ド", 5, 60, "0 c0 5 0, 0 90 60 127, 1000 80 60 0"},
      // An octave up; the eighth stays the default length.
      {u"上 ド8 レ", 1, 120, "0 c0 1 0, 0 90 72 127, 250 80 72 0, 250 90 74 127, 500 80 74 0"},
      {u"下 シ", 1, 120, "0 c0 1 0, 0 90 59 127, 500 80 59 0"},
      // A tie and a dot give the same length; the last number read becomes the default.
      {u"ド4＾8 レ4. ミ", 1, 120,
       "0 c0 1 0, 0 90 60 127, 750 80 60 0, 750 90 62 127, 1500 80 62 0, 1500 90 64 127, 2000 80 64 0"},
      {u"ド^8", 1, 120, "0 c0 1 0, 0 90 60 127, 750 80 60 0"},  // "^" is a tie too
      {u"ファ＃ ドｂ１６", 1, 120, "0 c0 1 0, 0 90 66 127, 500 80 66 0, 500 90 59 127, 625 80 59 0"},
      // A chord: three notes at once, all ending after a half note; the 2 stays the default.
      {u"（ド ミ ソ）2 レ", 1, 120,
       "0 c0 1 0, 0 90 60 127, 0 90 64 127, 0 90 67 127, 1000 80 60 0, 1000 80 64 0, 1000 80 67 0, "
       "1000 90 62 127, 2000 80 62 0"},
      {u"（ド）8 レ", 1, 120, "0 c0 1 0, 0 90 60 127, 250 80 60 0, 250 90 62 127, 500 80 62 0"},
      // An even group shares a quarter note; each note's end is rounded to the millisecond.
      {u"｛ド レ ミ｝4", 1, 120,
       "0 c0 1 0, 0 90 60 127, 167 80 60 0, 167 90 62 127, 334 80 62 0, 334 90 64 127, 501 80 64 0"},
      {u"｛ド 休み｝8 レ", 1, 120, "0 c0 1 0, 0 90 60 127, 125 80 60 0, 250 90 62 127, 500 80 62 0"},
      // Two parts on channels 0 and 1; the piece ends when the part with the most tokens has finished.
      {u"ド レ ミ ファ,ソ", 1, 120,
       "0 c0 1 0, 0 c1 1 0, 0 90 60 127, 0 91 67 127, 500 80 60 0, 500 81 67 0, 500 90 62 127, 1000 80 62 0, "
       "1000 90 64 127, 1500 80 64 0, 1500 90 65 127, 2000 80 65 0"},
      // A shorter part still sounding when the longest ends is switched off with it.
      {u"ド レ、ソ1", 1, 120,
       "0 c0 1 0, 0 c1 1 0, 0 90 60 127, 0 91 67 127, 500 80 60 0, 500 90 62 127, 1000 80 62 0, 1000 81 67 0"},
      {u"音量64 ド 音量200 レ 音量-5 ミ", 1, 120,
       "0 c0 1 0, 0 90 60 64, 500 80 60 0, 500 90 62 127, 1000 80 62 0, 1000 90 64 0, 1500 80 64 0"},
      // Channel and instrument changes; channels are masked to 0-15 and data clamped to 0-127.
      {u"＠9 ＃41 ド ＠17 ＃300 レ", 1, 120,
       "0 c0 1 0, 0 c9 41 0, 0 99 60 127, 500 89 60 0, 500 c1 127 0, 500 91 62 127, 1000 81 62 0"},
      {u"休み ド", 1, 120, "0 c0 1 0, 500 90 60 127, 1000 80 60 0"},
      // A length that is no number lasts nothing and keeps the default; an unknown note value lasts nothing and
      // becomes the default.
      {u"ドx レ ミ3 ファ", 1, 120,
       "0 c0 1 0, 0 90 60 127, 0 80 60 0, 0 90 62 127, 500 80 62 0, 500 90 64 127, 500 80 64 0, 500 90 65 127, "
       "500 80 65 0"},
      {u"下 下 下 下 下 下 ド 上 上 上 上 上 上 上 上 上 上 上 上 上 シ", 1, 120,
       "0 c0 1 0, 0 90 0 127, 500 80 0 0, 500 90 127 127, 1000 80 127 0"},
      {u"ド  レ", 1, 120, "0 c0 1 0, 0 90 60 127, 500 80 60 0, 500 90 62 127, 1000 80 62 0"},  // an empty token
      {u"　", 1, 120, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.notation));
    EXPECT_EQ(Events(RenderPiece(c.notation, c.instrument, c.tempo)), c.events);
  }
}

TEST(MusicNotationTest, MistakesAreReportedAndPlayingGoesOn) {
  const struct {
    const char16_t* notation;
    TextView message;
    const char16_t* token;
    const char* events;
  } cases[] = {
      {u"ホ ド", kUnknownNoteMessage, u"ホ", "0 c0 1 0, 0 90 60 127, 500 80 60 0"},
      {u"（ド ミ", kUnclosedChordMessage, u"（ド", "0 c0 1 0, 0 90 60 127, 0 90 64 127, 500 80 60 0, 500 80 64 0"},
      {u"｛ド レ", kUnclosedGroupMessage, u"｛ド",
       "0 c0 1 0, 0 90 60 127, 500 80 60 0, 500 90 62 127, 1000 80 62 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.notation));
    std::vector<NotationProblem> problems;
    EXPECT_EQ(Events(RenderPiece(c.notation, 1, 120, &problems)), c.events);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, c.message);
    EXPECT_EQ(problems[0].token, c.token);
  }
}

TEST(MusicNotationTest, ManyOpenersBeforeOneCloserShareIt) {
  // Every ｛ finds the same ｝: each opener starts a group that spans to that closer.
  Text notation;
  for (int i = 0; i < 3; ++i) notation += u"｛ド ";
  notation += u"ド｝2";
  std::vector<NotationProblem> problems;
  const std::vector<TimedMessage> events = RenderPiece(notation, 1, 120, &problems);
  EXPECT_TRUE(problems.empty());
  // Steps of 1000/4, 1000/3 and 1000/2 milliseconds, and the closer's note in the last group.
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[2].atMs, 250);
  EXPECT_EQ(events[4].atMs, 583);
  EXPECT_EQ(events[6].atMs, 1083);
  EXPECT_EQ(events[8].atMs, 1583);
}

TEST(MusicNotationTest, StepsArriveLateWithoutLosingMessages) {
  // A caller that wakes up late gets the due messages at its own time, in order.
  MusicPiece piece(u"ド レ", 1, 120);
  std::vector<TimedMessage> sent;
  std::vector<NotationProblem> problems;
  piece.Advance(0, sent, problems);
  EXPECT_EQ(piece.NextStepMs(), 500);
  piece.Advance(530, sent, problems);
  EXPECT_EQ(Events(sent), "0 90 60 127, 530 80 60 0, 530 90 62 127");
  EXPECT_EQ(piece.NextStepMs(), 1030);
  EXPECT_FALSE(piece.Finished());
  const std::vector<MidiMessage> offs = piece.SilenceAll();
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_EQ(offs[0], (MidiMessage{0x80, 62, 0}));
}

}  // namespace
}  // namespace rvk::media
