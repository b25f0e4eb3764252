// The block analysis: which もし lines open blocks, how deep every line lies, and the report of a missing end.
#include <gtest/gtest.h>

#include <vector>

#include "lang/reader/blocks.h"

namespace rvk::reader {
namespace {

engine::ProgramUnit UnitOf(const std::vector<const char16_t*>& lines) {
  engine::ProgramUnit unit;
  for (const char16_t* line : lines) {
    engine::Statement statement;
    statement.Text = line;
    unit.Statements.push_back(statement);
  }
  return unit;
}

struct Analysis {
  bool paired;
  std::vector<int> reported;
  std::vector<int16_t> depth;
  std::vector<bool> inBlock;
};

Analysis Analyse(const std::vector<const char16_t*>& lines) {
  engine::ProgramUnit unit = UnitOf(lines);
  Analysis analysis;
  analysis.paired = AnalyseBlocks(unit, [&](int line) { analysis.reported.push_back(line); });
  analysis.depth = unit.Depth;
  analysis.inBlock = unit.InBlock;
  return analysis;
}

TEST(AnalyseBlocksTest, NestedBlocksCountHeadersOutsideAndEndsInside) {
  const Analysis a = Analyse({
      u"もし　Ａ＝1 なら",      // 0: outer header
      u"「a」を表示",           // 1
      u"もし　Ｂ＝1 なら",      // 1: inner header has the outer depth
      u"「b」を表示",           // 2
      u"他なら",                // 2: else lines are ordinary lines
      u"もし終わり",            // 2: the inner end lies inside the inner block
      u"もし　Ｃ＝1 なら、「c」を表示",  // 1: one-line form opens nothing
      u"もし終わり",            // 1
      u"「d」を表示",           // 0
      u"もし終わり",            // 0: outside every block, ignored
      u"もし　Ｄ＝1 でないなら",  // 0
      u"もし終わり",            // 1
  });
  EXPECT_TRUE(a.paired);
  EXPECT_TRUE(a.reported.empty());
  EXPECT_EQ(a.depth, (std::vector<int16_t>{0, 1, 1, 2, 2, 2, 1, 1, 0, 0, 0, 1}));
  EXPECT_EQ(a.inBlock, (std::vector<bool>{false, true, true, true, true, true, true, true, false, false, false, true}));
}

TEST(AnalyseBlocksTest, WhatOpensABlock) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"もし　Ａ＝1 なら", true},
      {u"もし　Ａ＝1 でないなら", true},
      {u"もしＡ＝1 なら", true},  // the analysis looks only at the first and last words
      {u"もし　Ａ＝1 なら、「x」を表示", false},
      {u"もし終わり", false},
      {u"他でもし　Ａ＝2 なら", false},
      {u"「もし」＝Ａ なら", false},
  };
  for (const auto& [line, opens] : cases) EXPECT_EQ(IsBlockHeader(line), opens);
}

TEST(AnalyseBlocksTest, AMissingEndIsReportedOnceAtItsHeader) {
  const Analysis inner = Analyse({
      u"もし　Ａ＝1 なら",
      u"もし　Ｂ＝1 なら",
      u"「x」を表示",
      u"もし終わり",
  });
  EXPECT_FALSE(inner.paired);
  EXPECT_EQ(inner.reported, (std::vector<int>{1}));  // the end pairs with the nearer header
  EXPECT_EQ(inner.depth, (std::vector<int16_t>{0, 0, 1, 1}));

  const Analysis twoOpen = Analyse({
      u"もし　Ａ＝1 なら",
      u"もし終わり",
      u"もし　Ｂ＝1 なら",
      u"もし　Ｃ＝1 なら",
      u"「x」を表示",
  });
  EXPECT_EQ(twoOpen.reported, (std::vector<int>{4}));  // the innermost open header
  EXPECT_EQ(twoOpen.depth, (std::vector<int16_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(twoOpen.inBlock, (std::vector<bool>{false, true, false, false, false}));
}

TEST(AnalyseBlocksTest, EmptyAndVeryDeepUnits) {
  EXPECT_TRUE(Analyse({}).paired);

  std::vector<const char16_t*> lines;
  constexpr size_t kLevels = 40000;
  for (size_t i = 0; i < kLevels; ++i) lines.push_back(u"もし　Ａ＝1 なら");
  for (size_t i = 0; i < kLevels; ++i) lines.push_back(u"もし終わり");
  const Analysis deep = Analyse(lines);
  EXPECT_TRUE(deep.paired);
  EXPECT_EQ(deep.depth[1], 1);
  EXPECT_EQ(deep.depth[kLevels], 32767);  // the depth saturates instead of wrapping
  EXPECT_EQ(deep.depth.back(), 1);
}

}  // namespace
}  // namespace rvk::reader
