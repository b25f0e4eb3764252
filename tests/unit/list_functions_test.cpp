// The list and table library's own rules, without an engine: column selection, counting, searching, deleting and
// inserting, the statistics and every sort order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "lang/text/utf.h"
#include "library/lists/counting.h"
#include "library/lists/editing.h"
#include "library/lists/list_pieces.h"
#include "library/lists/searching.h"
#include "library/lists/sorting.h"
#include "library/lists/statistics.h"

namespace rvk::library::lists {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

std::string Bracketed(const std::vector<Text>& parts) {
  std::string out;
  for (const Text& part : parts) out += "[" + U8(part) + "]";
  return out;
}

TEST(ColumnItemsTest, TakesOneItemPerLineOrCutsTheWholeTextAtCommas) {
  const struct {
    const char16_t* text;
    int column;
    const char* expected;
  } cases[] = {
      {u"a,b\r\nc,d", 2, "[b][d]"},
      {u"a,b\r\nc", 2, "[b][]"},                    // a short line gives an empty item
      {u"a,b\r\n\r\nc,d", 1, "[a][][c]"},           // so does an empty line
      {u"a,b\r\nc,d\r\n", 1, "[a][c]"},             // one trailing line break is no line
      {u"a,b\r\nc,d\r\n\r\n", 1, "[a][c][]"},       // ... only one
      {u"a,b\r\nc,d", 0, "[a][b\r\nc][d]"},         // column 0: line breaks stay inside items
      {u"a、b，c", 0, "[a][b][c]"},                  // separators are normalised
      {u"x{**}y、z", 1, "[x{**}y]"},                // items stay escaped as stored
      {u"", 0, ""},                                  // nothing has no items
      {u"", 3, ""},
      {u"\r\n", 1, ""},
      {u",", 0, "[][]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Bracketed(ColumnItems(c.text, c.column)), c.expected) << U8(c.text) << " column " << c.column;
  }
}

TEST(CountItemsTest, CountsLinesColumnsAndItems) {
  const struct {
    const char16_t* text;
    const char16_t* direction;
    int64_t expected;
  } cases[] = {
      {u"a,b\r\nc,d", u"行", 2},
      {u"a,b\r\nc,d", u"", 4},
      {u"a,b\r\nc,d", u"列", 3},  // the commas of every line together, plus one
      {u"a,b\r\nc,d\r\n", u"行", 2},
      {u"a,b\r\nc,d\r\n\r\n", u"行", 3},
      {u"a、b，c", u"", 3},
      {u"a{**}b", u"", 1},
      {u"x", u"行", 1},
      {u"", u"", 0},
      {u"", u"行", 0},
      {u"\r\n", u"列", 0},
      {u"a,b", u"縦", 2},  // an unknown direction counts every item
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountItems(c.text, c.direction), c.expected) << U8(c.text) << " " << U8(c.direction);
  }
}

TEST(FindItemsTest, ContainsEqualsAndNotContainsOnStoredItems) {
  const std::vector<Text> items = {u"apple", u"pineapple", u"Apple", u"p{**}q", u"", u"12"};
  const struct {
    const char16_t* search;
    Match match;
    const char* expected;
  } cases[] = {
      {u"apple", Match::kContains, "1,2"},  // letter case matters
      {u"apple", Match::kEquals, "1"},
      {u"apple", Match::kNotContains, "3,4,5,6"},
      {u"p,q", Match::kContains, "4"},  // the search text is escaped as the items are
      {u"p,q", Match::kEquals, "4"},
      {u"", Match::kEquals, "5"},
      {u"", Match::kContains, "1,2,3,4,5,6"},
      {u"1", Match::kContains, "6"},
      {u"zzz", Match::kContains, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(PositionList(FindItems(items, c.search, c.match))), c.expected) << U8(c.search);
  }
}

Position At(PositionKind kind, int64_t number) { return Position{kind, number}; }

TEST(DeleteAtTest, RemovesItemsLinesAndColumns) {
  constexpr auto kItem = PositionKind::kItem;
  constexpr auto kLine = PositionKind::kLine;
  constexpr auto kColumn = PositionKind::kColumn;
  const struct {
    const char16_t* text;
    Position position;
    const char16_t* expected;
    int error;
  } cases[] = {
      {u"a,b,c", At(kItem, 2), u"a,c", 0},
      {u"a、b，c", At(kItem, 1), u"b,c", 0},
      {u"a,b,c", At(kItem, 3), u"a,b", 0},
      {u"a,b\r\nc,d", At(kItem, 2), u"a,d", 0},  // a list item may span a line break
      {u"a,b\r\nc,d\r\ne", At(kLine, 2), u"a,b\r\ne", 0},
      {u"a、b\r\nc", At(kLine, 2), u"a、b", 0},      // lines are kept as written
      {u"a,b,c\r\nd,e\r\nf", At(kColumn, 2), u"a,c\r\nd\r\nf", 0},  // lines without the item stay
      {u"a,b", At(kColumn, 5), u"a,b", 0},
      // A position that addresses nothing is reported and the text comes back unchanged.
      {u"a,b,c", At(kItem, 4), u"a,b,c", 10},
      {u"a,b,c", At(kItem, 0), u"a,b,c", 10},
      {u"a\r\nb", At(kLine, 3), u"a\r\nb", 9},
      {u"a\r\nb", At(kLine, -1), u"a\r\nb", 9},
      {u"a,b", At(kColumn, 0), u"a,b", 10},
      {u"", At(kItem, 1), u"", 10},
  };
  for (const auto& c : cases) {
    const EditResult edit = DeleteAt(c.text, c.position);
    EXPECT_EQ(edit.text, c.expected) << U8(c.text) << " at " << c.position.number;
    EXPECT_EQ(edit.error, c.error) << U8(c.text) << " at " << c.position.number;
    if (c.error) {
      EXPECT_EQ(edit.errorNumber, c.position.number);
    }
  }
}

TEST(InsertAtTest, PutsValuesBeforePiecesOrAfterTheLast) {
  constexpr auto kItem = PositionKind::kItem;
  constexpr auto kLine = PositionKind::kLine;
  constexpr auto kColumn = PositionKind::kColumn;
  const struct {
    const char16_t* text;
    Position position;
    const char16_t* value;
    const char16_t* expected;
    int error;
  } cases[] = {
      {u"a,b,c", At(kItem, 2), u"x", u"a,x,b,c", 0},
      {u"a,b,c", At(kItem, 9), u"x", u"a,b,c,x", 0},
      {u"a,b,c", At(kItem, 1), u"x", u"x,a,b,c", 0},
      {u"a,b,c", At(kItem, 4), u"x", u"a,b,c,x", 0},
      {u"", At(kItem, 5), u"x", u"x", 0},
      {u"", At(kLine, 0), u"x", u"x", 0},  // an empty text gives the value whatever the position
      {u"a\r\nb", At(kLine, 2), u"x,y", u"a\r\nx,y\r\nb", 0},
      {u"a\r\nb", At(kLine, 3), u"x", u"a\r\nb\r\nx", 0},
      {u"a,b\r\nc,d", At(kColumn, 2), u"x,y", u"a,x,b\r\nc,y,d", 0},
      {u"a,b\r\nc,d", At(kColumn, 3), u"x,y", u"a,b,x\r\nc,d,y", 0},
      {u"a\r\nc,d", At(kColumn, 3), u"x,y", u"a,,x\r\nc,d,y", 0},   // short lines are padded
      {u"a,b", At(kColumn, 1), u"x,y,z", u"x,a,b\r\ny\r\nz", 0},  // more values than lines add lines
      {u"a,b\r\nc,d", At(kColumn, 1), u"x", u"x,a,b\r\n,c,d", 0},  // fewer values: empty items
      {u"", At(kColumn, 2), u"x、y", u",x\r\n,y", 0},
      {u"a,b,c", At(kItem, 0), u"x", u"a,b,c", 10},
      {u"a\r\nb", At(kLine, 0), u"x", u"a\r\nb", 9},
      {u"a,b", At(kColumn, 0), u"x", u"a,b", 10},
  };
  for (const auto& c : cases) {
    const EditResult edit = InsertAt(c.text, c.position, c.value);
    EXPECT_EQ(edit.text, c.expected) << U8(c.text) << " at " << c.position.number;
    EXPECT_EQ(edit.error, c.error) << U8(c.text) << " at " << c.position.number;
  }
}

TEST(StatisticsTest, SumAndAverageReadEveryItemAsANumber) {
  const struct {
    std::vector<Text> items;
    double sum;
    double average;
  } cases[] = {
      {{u"1", u"2", u"3"}, 6, 2},
      {{u"1.5", u"-0.5"}, 1, 0.5},
      {{u"10個", u"abc", u""}, 10, 10.0 / 3},  // leading number, or 0
      {{u"1{**}000", u"1"}, 1001, 500.5},      // an escaped item is unescaped before it is read
      {{u"１２"}, 12, 12},
      {{}, 0, 0},  // no items: 0, not a division by zero
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SumOfItems(c.items), c.sum) << Bracketed(c.items);
    EXPECT_DOUBLE_EQ(AverageOfItems(c.items), c.average) << Bracketed(c.items);
  }
}

TEST(StatisticsTest, DeviationScoresSpreadOnePointPerStandardDeviation) {
  const struct {
    std::vector<Text> items;
    std::vector<double> expected;
  } cases[] = {
      {{u"40", u"60"}, {49, 51}},
      {{u"1", u"2", u"3"}, {48.78, 50, 51.22}},            // sd = 0.8165: 1.2247 rounds to 1.22
      {{u"10", u"20", u"30", u"40"}, {48.66, 49.55, 50.45, 51.34}},
      {{u"5", u"5", u"5"}, {50, 50, 50}},                  // no spread: every score is the mean's
      {{u"7"}, {50}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<double> scores = DeviationScores(c.items);
    ASSERT_EQ(scores.size(), c.expected.size()) << Bracketed(c.items);
    for (size_t i = 0; i < scores.size(); ++i) EXPECT_NEAR(scores[i], c.expected[i], 1e-9) << Bracketed(c.items);
  }
}

TEST(StatisticsTest, DeviationRoundsHalvesToEven) {
  // Mean 0 and variance 768 / 12 = 64, so sd 8: the deviations 1 and 3 are 12.5 and 37.5 hundredths exactly.
  const std::vector<Text> items = {u"1", u"-1", u"3", u"-3", u"12", u"-12", u"10", u"-10", u"9", u"-9", u"7", u"-7"};
  const std::vector<double> scores = DeviationScores(items);
  ASSERT_EQ(scores.size(), items.size());
  EXPECT_NEAR(scores[0], 50.12, 1e-9);
  EXPECT_NEAR(scores[1], 49.88, 1e-9);
  EXPECT_NEAR(scores[2], 50.38, 1e-9);
  EXPECT_NEAR(scores[3], 49.62, 1e-9);
  EXPECT_NEAR(scores[4], 51.5, 1e-9);
}

// The keys in the order the permutation puts them.
std::string Ordered(const std::vector<Text>& keys, SortOrder order) {
  const auto never = [](size_t) -> size_t { ADD_FAILURE() << "random used"; return 0; };
  std::vector<Text> sorted;
  for (size_t index : SortPermutation(keys, order, never, 2003)) sorted.push_back(keys[index]);
  return Bracketed(sorted);
}

TEST(SortPermutationTest, EveryOrderGivesItsSequence) {
  const std::vector<Text> numbers = {u"10", u"9", u"100", u"-1", u"9.5"};
  EXPECT_EQ(Ordered(numbers, SortOrder::kAscendingNumbers), "[-1][9][9.5][10][100]");
  EXPECT_EQ(Ordered(numbers, SortOrder::kDescendingNumbers), "[100][10][9.5][9][-1]");
  EXPECT_EQ(Ordered(numbers, SortOrder::kNames), "[-1][10][100][9][9.5]");
  EXPECT_EQ(Ordered(numbers, SortOrder::kReadings), "[-1][10][100][9][9.5]");
  EXPECT_EQ(Ordered(numbers, SortOrder::kReverse), "[9.5][-1][100][9][10]");
  EXPECT_EQ(Ordered(numbers, SortOrder::kUnchanged), "[10][9][100][-1][9.5]");
  // Numbers read texts by their leading number, or 0.
  EXPECT_EQ(Ordered({u"3個", u"abc", u"-2", u"１"}, SortOrder::kAscendingNumbers), "[-2][abc][１][3個]");
  // Names compare by character code: upper case before lower, katakana after hiragana.
  EXPECT_EQ(Ordered({u"b", u"B", u"あ", u"ア", u"a", u""}, SortOrder::kNames), "[][B][a][b][あ][ア]");
  EXPECT_EQ(Ordered({}, SortOrder::kNames), "");
}

TEST(SortPermutationTest, EqualKeysKeepTheirOrder) {
  // The permutation shows which record went where: records 1 and 3 hold 1, records 0, 2 and 4 hold 2.
  const std::vector<Text> keys = {u"2", u"1", u"2", u"1", u"2"};
  const auto order = [&](SortOrder o) {
    std::string sequence;
    for (size_t i : SortPermutation(keys, o, [](size_t) -> size_t { return 0; }, 2003)) {
      sequence += std::to_string(i);
    }
    return sequence;
  };
  EXPECT_EQ(order(SortOrder::kAscendingNumbers), "13024");
  EXPECT_EQ(order(SortOrder::kDescendingNumbers), "02413");
  EXPECT_EQ(order(SortOrder::kNames), "13024");
  const std::vector<Text> dates = {u"2003/1/2", u"2003年1月1日", u"2003/01/02", u"2003/1/1"};
  std::string sequence;
  for (size_t i : SortPermutation(dates, SortOrder::kDates, {}, 2003)) sequence += std::to_string(i);
  EXPECT_EQ(sequence, "1302");
}

TEST(SortPermutationTest, KeysThatAreNoDatesKeepTheirPlaces) {
  EXPECT_EQ(Ordered({u"日付", u"2003/3/1", u"2003/1/1", u"", u"2002/12/31 23:59"}, SortOrder::kDates),
            "[日付][2002/12/31 23:59][2003/1/1][][2003/3/1]");
  EXPECT_EQ(Ordered({u"b", u"a"}, SortOrder::kDates), "[b][a]");
  // A date without a year is in the year given.
  EXPECT_EQ(Ordered({u"2003/6/1", u"1/5", u"2002/12/31"}, SortOrder::kDates), "[2002/12/31][1/5][2003/6/1]");
}

TEST(SortPermutationTest, ShuffleIsAPermutationDrawnFromTheGivenSource) {
  std::vector<Text> keys;
  for (int i = 0; i < 50; ++i) keys.push_back(text::FromAscii(std::to_string(i)));
  std::vector<size_t> bounds;
  const auto last = [&](size_t n) {
    bounds.push_back(n);
    return n - 1;  // always keep the element in place
  };
  std::vector<size_t> permutation = SortPermutation(keys, SortOrder::kShuffle, last, 2003);
  for (size_t i = 0; i < permutation.size(); ++i) EXPECT_EQ(permutation[i], i);
  ASSERT_EQ(bounds.size(), 49u);  // one draw per position from the last down to the second
  EXPECT_EQ(bounds.front(), 50u);
  EXPECT_EQ(bounds.back(), 2u);

  const auto first = [](size_t) -> size_t { return 0; };
  permutation = SortPermutation(keys, SortOrder::kShuffle, first, 2003);
  std::vector<size_t> sorted = permutation;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], i);
  EXPECT_NE(permutation, sorted);
}

TEST(SortOrderNamedTest, KnowsEveryOrderWord) {
  const std::pair<const char16_t*, SortOrder> cases[] = {
      {u"ランダム", SortOrder::kShuffle},         {u"適当", SortOrder::kShuffle},
      {u"日付順", SortOrder::kDates},             {u"小さい順", SortOrder::kAscendingNumbers},
      {u"大きい順", SortOrder::kDescendingNumbers}, {u"逆", SortOrder::kReverse},
      {u"降順", SortOrder::kReverse},             {u"名前順", SortOrder::kNames},
      {u"漢字順", SortOrder::kReadings},          {u"昇順", SortOrder::kUnchanged},
      {u"", SortOrder::kUnchanged},
  };
  for (const auto& [word, order] : cases) EXPECT_EQ(SortOrderNamed(word), order) << U8(word);
}

}  // namespace
}  // namespace rvk::library::lists
