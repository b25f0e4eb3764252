// Searching and counting in texts, and replacing text by text.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "library/strings/replacing.h"
#include "library/strings/searching.h"

namespace rvk::library::strings {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

TEST(StringSearchingTest, FindForwardAndBackward) {
  struct Case {
    const char16_t* text;
    const char16_t* search;
    size_t start;
    size_t expected;
  };
  const Case forward[] = {
      {u"abcabc", u"c", 1, 3},
      {u"abcabc", u"c", 4, 6},
      {u"abcabc", u"bc", 5, 5},
      {u"abcabc", u"bc", 6, 0},
      {u"abcabc", u"c", 7, 0},        // past the end
      {u"abcabc", u"c", 0, 0},
      {u"abc", u"", 1, 0},            // an empty search finds nothing
      {u"", u"a", 1, 0},
      {u"ab", u"abc", 1, 0},
      {u"日本語の日本", u"日本", 2, 5},
  };
  for (const Case& c : forward) {
    EXPECT_EQ(FindFrom(c.text, c.search, c.start), c.expected) << U8(c.text) << " / " << U8(c.search) << " " << c.start;
  }
  const Case backward[] = {
      {u"abcabc", u"c", 0, 6},        // 0: from the end
      {u"abcabc", u"c", 5, 3},
      {u"abcabc", u"bc", 6, 5},
      {u"abcabc", u"bc", 5, 2},       // "bc" at 5 ends at 6, past the limit
      {u"abcabc", u"c", 2, 0},
      {u"abcabc", u"c", 99, 6},       // past the end: from the end
      {u"abc", u"", 0, 0},
      {u"", u"a", 0, 0},
      {u"ab", u"abc", 0, 0},
      {u"日本語の日本", u"日本", 5, 1},
  };
  for (const Case& c : backward) {
    EXPECT_EQ(FindLastBefore(c.text, c.search, c.start), c.expected)
        << U8(c.text) << " / " << U8(c.search) << " " << c.start;
  }
}

TEST(StringSearchingTest, CountingOccurrencesLinesAndBytes) {
  EXPECT_EQ(CountOccurrences(u"a,b,c", u","), 2u);
  EXPECT_EQ(CountOccurrences(u"", u","), 0u);
  EXPECT_EQ(CountOccurrences(u"abc", u""), 0u);
  EXPECT_EQ(CountOccurrences(u"aaaa", u"aa"), 2u);  // without overlaps
  EXPECT_EQ(CountOccurrences(u"あいあい", u"あい"), 2u);

  EXPECT_EQ(CountLines(u""), 1u);
  EXPECT_EQ(CountLines(u"a"), 1u);
  EXPECT_EQ(CountLines(u"a\r\nb\r\n"), 3u);
  EXPECT_EQ(CountLines(u"a\nb"), 1u);

  EXPECT_EQ(CountBytes(u""), 0u);
  EXPECT_EQ(CountBytes(u"abc"), 3u);
  EXPECT_EQ(CountBytes(u"あいう"), 6u);
  EXPECT_EQ(CountBytes(u"ｱｲ"), 2u);    // half-width katakana take one byte
  EXPECT_EQ(CountBytes(u"漢a"), 3u);
  EXPECT_EQ(CountBytes(u"😀"), 1u);    // a character the code page lacks becomes one "?"
}

TEST(StringReplacingTest, ReplaceAllOccurrences) {
  struct Case {
    const char16_t* text;
    const char16_t* search;
    const char16_t* replacement;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"abcabc", u"b", u"X", u"aXcaXc"},
      {u"aaa", u"aa", u"b", u"ba"},           // left to right, without overlaps
      {u"abc", u"b", u"", u"ac"},
      {u"abc", u"", u"X", u"abc"},            // an empty search changes nothing
      {u"abc", u"x", u"y", u"abc"},
      {u"aXa", u"a", u"aa", u"aaXaa"},        // the replacement is not searched again
      {u"", u"a", u"b", u""},
      {u"東京と京都", u"京", u"ｋ", u"東ｋとｋ都"},
      {u"a\r\nb", u"\r\n", u",", u"a,b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(ReplaceAll(c.text, c.search, c.replacement)), U8(c.expected)) << U8(c.text) << " " << U8(c.search);
  }
}

}  // namespace
}  // namespace rvk::library::strings
