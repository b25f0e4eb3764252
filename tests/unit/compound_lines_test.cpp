// The order of the parts of a compound line: the recursive definition (split at the last "。" outside brackets,
// left part first, under each part's own bracket balance) found in one pass.
#include <gtest/gtest.h>

#include "lang/reader/compound_lines.h"
#include "lang/text/utf.h"

namespace rvk::reader {
namespace {

struct PartsCase {
  const char16_t* line;
  // The parts in order; "+" before a right part, "*" before a right part that is split again.
  std::vector<std::string> parts;
};

std::vector<std::string> Shown(TextView line) {
  std::vector<std::string> shown;
  for (const CompoundPart& part : CompoundParts(line)) {
    std::string prefix = part.splitAgain ? "*" : part.rightPart ? "+" : "";
    shown.push_back(prefix + text::ToUtf8(part.text));
  }
  return shown;
}

class CompoundPartsTest : public testing::TestWithParam<PartsCase> {};

TEST_P(CompoundPartsTest, RunInTheOrderOfTheRecursiveSplit) {
  EXPECT_EQ(Shown(GetParam().line), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CompoundPartsTest,
    testing::Values(
        PartsCase{u"A。B。C", {"A", "+B", "+C"}},
        // A left part holding なら runs nothing (the line is a conditional's own form); the last part may.
        PartsCase{u"A。Bなら。C", {}},
        PartsCase{u"Aなら。B。C", {}},
        PartsCase{u"A。B。Cなら", {"A", "+B", "+Cなら"}},
        PartsCase{u"「a。b」を表示。「c」を表示", {"「a。b」を表示", "+「c」を表示"}},
        // Over the whole line 「 」 is unbalanced, so its 。 are all outside; the left part is balanced again and
        // keeps 「b。c」 whole, which is split again under its own balance.
        PartsCase{u"「a」を表示。「b。c」を表示。「d", {"「a」を表示", "*「b。c」を表示", "+「d"}},
        // A left part that reads as a label is run as that line, 。 and all.
        PartsCase{u"A。B：。C", {"A。B：", "+C"}},
        // Left parts lose the half-width spaces around them, as run-time lines do; right parts keep theirs.
        PartsCase{u"A 。 B。C", {"A", "+ B", "+C"}},
        PartsCase{u"。A", {"", "+A"}}));

TEST(CompoundPartsTest, ALineOfManyPartsIsOneFlatSequence) {
  Text line;
  for (int i = 0; i < 100000; ++i) line += i == 0 ? u"A" : u"。A";
  const std::vector<CompoundPart> parts = CompoundParts(line);
  ASSERT_EQ(parts.size(), 100000u);
  EXPECT_FALSE(parts.front().rightPart);
  EXPECT_TRUE(parts.back().rightPart);
  // Views into the line, not copies.
  EXPECT_EQ(parts.back().text.data(), line.data() + line.size() - 1);
}

}  // namespace
}  // namespace rvk::reader
