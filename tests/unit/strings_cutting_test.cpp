// Cutting texts: left, right and middle pieces, pieces between markers, list items, lines, blanks, 区切れ/繋げろ.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "library/strings/cutting.h"

namespace rvk::library::strings {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

TEST(StringCuttingTest, LeftRightMiddleAndWithoutLast) {
  struct Case {
    const char* what;
    Text actual;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"left", LeftPart(u"abcdef", 2), u"ab"},
      {"left longer than text", LeftPart(u"abc", 5), u"abc"},
      {"left zero", LeftPart(u"abc", 0), u""},
      {"left of empty", LeftPart(u"", 3), u""},
      {"left Japanese", LeftPart(u"日本語の文", 3), u"日本語"},
      {"right", RightPart(u"abcdef", 2), u"ef"},
      {"right longer than text", RightPart(u"abc", 9), u"abc"},
      {"right zero", RightPart(u"abc", 0), u""},
      {"middle to the end", MiddlePart(u"abcdef", 2, Text::npos), u"bcdef"},
      {"middle with length", MiddlePart(u"abcdef", 2, 3), u"bcd"},
      {"middle length zero", MiddlePart(u"abcdef", 2, 0), u""},
      {"middle past the end", MiddlePart(u"abc", 4, 2), u""},
      {"middle length past the end", MiddlePart(u"abc", 3, 10), u"c"},
      {"middle Japanese", MiddlePart(u"かきくけこ", 2, 2), u"きく"},
      {"without last", WithoutLast(u"abcdef", 2), u"abcd"},
      {"without last zero", WithoutLast(u"abc", 0), u"abc"},
      {"without last all", WithoutLast(u"abc", 3), u""},
      {"without last more", WithoutLast(u"abc", 7), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(c.actual), U8(c.expected)) << c.what;
}

TEST(StringCuttingTest, ExtractBetweenMarkers) {
  struct Case {
    int32_t n;
    const char16_t* text;
    const char16_t* start;
    const char16_t* end;
    const char16_t* expected;
  };
  const Case cases[] = {
      {2, u"a[1]b[2]c", u"[", u"]", u"2"},
      {1, u"a[1]b[2]c", u"[", u"]", u"1"},
      {3, u"a[1]b[2]c", u"[", u"]", u""},       // fewer start markers than asked for
      {0, u"a[1]b[2]c", u"[", u"]", u""},
      {-1, u"a[1]b[2]c", u"[", u"]", u""},
      {1, u"a[1b2c", u"[", u"]", u""},           // no end marker
      {1, u"a[]b[c]", u"[", u"]", u""},          // an end marker right after the start marker: an empty piece
      {1, u"<<x>>", u"<<", u">>", u"x"},
      {2, u"aaab", u"aa", u"b", u""},            // occurrences overlap: the second "aa" starts at 2, the piece is ""
      {1, u"a[xyz]", u"[", u"", u"x"},           // an empty end marker gives one character
      {1, u"a[", u"[", u"", u""},
      {3, u"abcdef", u"", u"e", u"cd"},          // an empty start marker: from the n-th character
      {1, u"名前：太郎、年齢：20", u"名前：", u"、", u"太郎"},
      {1, u"", u"[", u"]", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(ExtractBetween(c.text, c.n, c.start, c.end)), U8(c.expected))
        << c.n << " " << U8(c.text) << " " << U8(c.start) << " " << U8(c.end);
  }
}

TEST(StringCuttingTest, ListItemsAndLines) {
  struct Case {
    const char16_t* text;
    int32_t n;
    const char16_t* item;
  };
  const Case items[] = {
      {u"a,b,c", 2, u"b"},
      {u"a,b,c", 0, u""},
      {u"a,b,c", 4, u""},
      {u"a,b,c", -1, u""},
      {u"a、b，c", 3, u"c"},
      {u"「a,b」,c", 1, u"「a,b」"},        // separators inside quotation brackets do not cut
      {u"f（1,2）,x", 2, u"x"},
      {u"p{**}q,r", 1, u"p{**}q"},           // raw, not unescaped
      {u",b", 1, u""},
      {u"", 1, u""},
  };
  for (const Case& c : items) EXPECT_EQ(U8(ListItem(c.text, c.n)), U8(c.item)) << U8(c.text) << " " << c.n;

  const Case lines[] = {
      {u"one\r\ntwo\r\nthree", 2, u"two"},
      {u"one\r\ntwo\r\nthree", 3, u"three"},
      {u"one\r\ntwo\r\nthree", 4, u""},
      {u"one\r\ntwo", 0, u""},
      {u"one\ntwo", 1, u"one\ntwo"},         // only CR LF breaks lines
      {u"one\r\n", 2, u""},
      {u"", 1, u""},
  };
  for (const Case& c : lines) EXPECT_EQ(U8(LineOf(c.text, c.n)), U8(c.item)) << U8(c.text) << " " << c.n;
}

TEST(StringCuttingTest, BlanksAtTheEnds) {
  EXPECT_EQ(U8(TrimBothEnds(u"  a b　 ")), "a b");
  EXPECT_EQ(U8(TrimStart(u" 　a b ")), "a b ");
  EXPECT_EQ(U8(TrimEnd(u" a b 　")), " a b");
  EXPECT_EQ(U8(TrimBothEnds(u"\ta\t")), "\ta\t");  // tabs are not blanks
  EXPECT_EQ(U8(TrimBothEnds(u"   ")), "");
  EXPECT_EQ(U8(TrimBothEnds(u"")), "");
}

TEST(StringCuttingTest, SplitIntoAListAndJoinBack) {
  struct Case {
    const char16_t* text;
    const char16_t* separator;
    const char16_t* list;
  };
  const Case cases[] = {
      {u"a-b,c", u"-", u"a,b{**}c"},
      {u"a--b", u"--", u"a,b"},
      {u"-a-", u"-", u",a,"},
      {u"a、b", u"／", u"a{//}b"},
      {u"x\r\ny", u"/", u"x{*n}y"},
      {u"a b", u"", u"a b"},          // an empty separator cuts nothing
      {u"", u"-", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(SplitToList(c.text, c.separator)), U8(c.list)) << U8(c.text) << " / " << U8(c.separator);
  }

  EXPECT_EQ(U8(JoinList(u"a,b{**}c", u"-")), "a-b,c");
  EXPECT_EQ(U8(JoinList(u"a、b，c", u"")), "abc");
  EXPECT_EQ(U8(JoinList(u"x{*n}y,z", u"/")), "x\r\ny/z");
  EXPECT_EQ(U8(JoinList(u"", u"-")), "");
  // Cutting and joining with the same separator gives the text back, whatever it holds.
  for (const char16_t* text : {u"a,b-c、d", u"-", u"行1\r\n行2-x"}) {
    EXPECT_EQ(U8(JoinList(SplitToList(text, u"-"), u"-")), U8(text));
  }
}

}  // namespace
}  // namespace rvk::library::strings
