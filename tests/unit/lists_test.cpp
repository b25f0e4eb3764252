// List, table and dictionary texts: item escapes, cutting and joining, dictionary lines, indexed target names.
#include <gtest/gtest.h>

#include "lang/engine/lists.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

std::string Join(const std::vector<Text>& parts) {
  std::string out;
  for (const Text& part : parts) out += "[" + U8(part) + "]";
  return out;
}

TEST(ItemEscapeTest, EscapesSeparatorsAndLineBreaksAndRoundTrips) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a、b", u"a{//}b"},
      {u"a,b", u"a{**}b"},
      {u"a，b", u"a{*/}b"},
      {u"1\r\n2", u"1{*n}2"},
      {u"x=1,y=2", u"x=1{**}y=2"},
      {u",、，\r\n", u"{**}{//}{*/}{*n}"},
      {u"lone\rcr\nlf", u"lone\rcr\nlf"},  // only CR LF is a line break
      {u"{plain}", u"{plain}"},
      {u"", u""},
  };
  for (const auto& [plain, escaped] : cases) {
    EXPECT_EQ(EscapeItem(plain), escaped) << U8(plain);
    EXPECT_EQ(UnescapeItem(escaped), plain) << U8(escaped);
  }
}

TEST(ListToItemsTest, CutsAtEverySeparatorAndUnescapesTextItems) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"a,b、c，d", "[a][b][c][d]"},
      {u"p{**}q,r", "[p,q][r]"},
      {u"x{*n}y,{//}", "[x\r\ny][、]"},
      {u"1,000", "[1][000]"},  // written unescaped, a grouped number is two items
      {u"1{**}000", "[1,000]"},
      {u"", "[]"},
      {u",,", "[][][]"},
  };
  for (const auto& [list, items] : cases) EXPECT_EQ(Join(ListToItems(list)), items) << U8(list);
}

TEST(ItemsToListTest, EscapesWhatWouldBreakTheListAndReadsBackWhole) {
  const std::vector<Text> items = {u"1,000", u"a,b", u"行1\r\n行2", u"x=1", u"5", u"-2.5", u"", u"あ、い", u"１，０００"};
  const Text list = ItemsToList(items, u",");
  EXPECT_EQ(list, u"1{**}000,a{**}b,行1{*n}行2,x=1,5,-2.5,,あ{//}い,１{*/}０００");
  EXPECT_EQ(ListToItems(list), items);
  EXPECT_EQ(ItemsToList({u"a", u"b,c"}, u"\r\n"), u"a\r\nb{**}c");
}

TEST(SplitListTest, CutsAtTopLevelSeparatorsAndEscapesEachPart) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"a,「b,c」、d", "[a][「b{**}c」][d]"},
      {u"（1，2）,x", "[（1{*/}2）][x]"},
      {u"「x,y」", "[「x,y」]"},  // a single item is unescaped again
      {u"", "[]"},
  };
  for (const auto& [text, items] : cases) EXPECT_EQ(Join(SplitList(text, nullptr)), items) << U8(text);
}

TEST(SplitLinesTest, CutsAtCrLfOnly) {
  EXPECT_EQ(Join(SplitLines(u"a\r\nb\nc\r\n")), "[a][b\nc][]");
  EXPECT_EQ(Join(SplitLines(u"")), "[]");
}

TEST(DictionaryTest, SetKeepsLinesInPlaceAndGetFindsWholeKeys) {
  Text d;
  d = DictSet(d, u"ab", u"1");
  EXPECT_EQ(d, u"ab=1");
  d = DictSet(d, u"a", u"2");
  d = DictSet(d, u"メモ", u"一行目\r\n二行目");
  EXPECT_EQ(d, u"ab=1\r\na=2\r\nメモ=一行目{/n}二行目");
  d = DictSet(d, u"a", u"3");  // replaced in its line, the lines after it stay
  d = DictSet(d, u"AB", u"4");  // keys compare exactly: a new key
  EXPECT_EQ(d, u"ab=1\r\na=3\r\nメモ=一行目{/n}二行目\r\nAB=4");

  const std::pair<const char16_t*, const char16_t*> gets[] = {
      {u"ab", u"1"}, {u"a", u"3"}, {u"メモ", u"一行目\r\n二行目"}, {u"AB", u"4"}, {u"b", u""}, {u"", u""},
  };
  for (const auto& [key, value] : gets) EXPECT_EQ(DictGet(d, key), value) << U8(key);
  EXPECT_EQ(DictSet(d, u"ab", u""), u"ab=\r\na=3\r\nメモ=一行目{/n}二行目\r\nAB=4");
  EXPECT_EQ(DictGet(u"k=v=w", u"k"), u"v=w");
}

TEST(DictionaryTest, KeysInLineOrder) {
  EXPECT_EQ(Join(DictKeys(u"b=1\r\nno equals\r\na=")), "[b][][a]");
  EXPECT_EQ(Join(DictKeys(u"")), "[]");
}

TEST(ParseIndexedNameTest, NameAndIndexBetweenTheOuterParentheses) {
  struct Case {
    const char16_t* target;
    const char16_t* name;
    const char16_t* index;
    bool indexed, closed;
  };
  const Case cases[] = {
      {u"Ａ", u"Ａ", u"", false, false},
      {u"Ａ（2）", u"Ａ", u"2", true, true},
      {u"表(1,3)", u"表", u"1,3", true, true},
      {u"Ａ（Ｂ(1)）", u"Ａ", u"Ｂ(1)", true, true},
      {u"Ａ（「鍵」）", u"Ａ", u"「鍵」", true, true},
      {u"Ａ （2）", u"Ａ", u"2", true, true},
      {u"Ａ（2", u"Ａ", u"", true, false},
      {u"Ａ)（2", u"Ａ)", u"", true, false},
  };
  for (const Case& c : cases) {
    const IndexedName parsed = ParseIndexedName(c.target);
    EXPECT_EQ(parsed.name, c.name) << U8(c.target);
    EXPECT_EQ(parsed.index, c.index) << U8(c.target);
    EXPECT_EQ(parsed.indexed, c.indexed) << U8(c.target);
    EXPECT_EQ(parsed.closed, c.closed) << U8(c.target);
  }
}

}  // namespace
}  // namespace rvk::engine
