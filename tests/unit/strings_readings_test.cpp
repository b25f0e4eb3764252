// Readings in hiragana: the stub source tests use, its place behind ふりがな, and the real MeCab source.
#include <gtest/gtest.h>

#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/text/utf.h"
#include "library/strings/readings.h"

namespace rvk::library::strings {
namespace {

// Converts the UTF-16 text under test to UTF-8 so gtest can print both sides of a failed
// comparison.
std::string U8(TextView t) { return text::ToUtf8(t); }

// The table holds both the two-kanji word and its single kanji, and 漢字 still reads as one word.
TEST(StringReadingsTest, TableSourceReadsTheLongestKnownWord) {
  // The 漢字 entry is given in katakana but is expected back as かんじ, so table readings, and katakana
  // in the input such as カタカナ, come out in hiragana; text with no entry (の, です, ABC) is copied
  // unchanged.
  TableReadingSource source({{u"漢字", u"カンジ"}, {u"漢", u"かん"}, {u"字", u"じ"}, {u"東京", u"とうきょう"}});
  struct Case {
    const char16_t* text;
    const char16_t* reading;
  };
  const Case cases[] = {
      {u"漢字", u"かんじ"},
      {u"字漢", u"じかん"},
      {u"東京の漢字です", u"とうきょうのかんじです"},  // の and です are unknown and stay
      {u"カタカナとABC", u"かたかなとABC"},
      {u"", u""},
  };
  // One failure text is shared by every call; it is only read after a call returns no reading.
  Text failure;
  for (const Case& c : cases) {
    const auto reading = source.Reading(c.text, failure);
    ASSERT_TRUE(reading) << U8(c.text);
    EXPECT_EQ(U8(*reading), U8(c.reading)) << U8(c.text);
  }

  // A source built with a message and no table fails every reading and hands that message back
  // through failure.
  TableReadingSource broken({}, u"no dictionary");
  EXPECT_FALSE(broken.Reading(u"漢字", failure));
  EXPECT_EQ(U8(failure), "no dictionary");
}

// Members are built in declaration order, so the streams exist before the dialogs use them, and
// the dialogs and pump exist before the engine.
struct ConsoleRun {
  std::istringstream in;
  std::ostringstream out, err;
  engine::ConsoleDialogs dialogs{in, out, err};
  engine::HeadlessEventPump pump;
  engine::Engine engine{dialogs, pump};
};

TEST(StringReadingsTest, FuriganaUsesTheCurrentSourceAndReportsFailures) {
  {
    TableReadingSource source({{Text(u"漢字"), Text(u"カンジ")}});
    // While the scope lives, ふりがな in a program run reads through this source; each block gets a
    // fresh source, scope and engine.
    ScopedReadingSource scope(source);
    ConsoleRun run;
    run.engine.Run(u"ふりがな（「漢字とカナ」）を表示", u"t.rvk", false);
    EXPECT_EQ(run.out.str(), "かんじとかな\n");
    EXPECT_EQ(run.err.str(), "");
  }
  {
    TableReadingSource source({}, u"libmecab.so.2: cannot open shared object file");
    ScopedReadingSource scope(source);
    ConsoleRun run;
    // With a failing source ふりがな gives empty text, so the brackets print with nothing between
    // them, and standard error carries an install hint, the source's own message and error number
    // 27.
    run.engine.Run(u"「[」＆ふりがな（「漢字」）＆「]」を表示", u"t.rvk", false);
    EXPECT_EQ(run.out.str(), "[]\n");
    EXPECT_NE(run.err.str().find("mecab-ipadic-utf8"), std::string::npos) << run.err.str();
    EXPECT_NE(run.err.str().find("libmecab.so.2: cannot open shared object file"), std::string::npos);
    EXPECT_NE(run.err.str().find("エラー番号27"), std::string::npos);
  }
}

TEST(StringReadingsTest, MeCabReadsKanji) {
  Text failure;
  const auto reading = MeCabReadings().Reading(u"漢字", failure);
  // The test is skipped rather than failed when MeCab cannot be loaded; failure says why.
  if (!reading) GTEST_SKIP() << "MeCab is not installed: " << U8(failure);
  EXPECT_EQ(U8(*reading), "かんじ");
  struct Case {
    const char16_t* text;
    const char16_t* reading;
  };
  const Case cases[] = {
      {u"東京タワー", u"とうきょうたわー"},
      {u"漢字 と ABC", u"かんじ と ABC"},       // blanks and unknown words stay
      {u"日本語\r\n漢字", u"にほんご\r\nかんじ"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    const auto got = MeCabReadings().Reading(c.text, failure);
    ASSERT_TRUE(got) << U8(failure);
    EXPECT_EQ(U8(*got), U8(c.reading)) << U8(c.text);
  }
}

}  // namespace
}  // namespace rvk::library::strings
