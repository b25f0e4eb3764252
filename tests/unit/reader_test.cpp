// Reading program text: classification of lines, the particle split, comments, joined lines and the
// parenthesis check.
#include <gtest/gtest.h>

#include "lang/engine/registry.h"
#include "lang/reader/brackets.h"
#include "lang/reader/particles.h"
#include "lang/reader/statement_reader.h"
#include "lang/text/utf.h"

namespace rvk::reader {
namespace {

using engine::Statement;
using engine::StatementKind;

// Replaces each 0x03 byte with '|', matching the way the cases write the mark.
std::string Show(TextView text) {
  std::string out = text::ToUtf8(text);
  for (auto& c : out) {
    if (c == '\x03') c = '|';
  }
  return out;
}

const engine::Registry& Settings() { return engine::Registries::Get().Settings; }

// The expected split of one line; verb, operand and target are compared with the statement's
// fields and are empty where the line has none.
struct LineCase {
  const char16_t* line;
  StatementKind kind;
  const char16_t* verb;
  const char16_t* operand;
  const char16_t* target;
  const char16_t* marked;  // "|" stands for the mark character
};

class ClassifyLineTest : public testing::TestWithParam<LineCase> {};

// Each '|' in the expected text becomes kMark before comparing, and both sides pass through Show
// so that a mismatch prints readably.
TEST_P(ClassifyLineTest, GivesKindVerbAndPhrases) {
  const LineCase& c = GetParam();
  const Statement s = ClassifyLine(c.line, Settings());
  Text marked = c.marked;
  for (auto& ch : marked) {
    if (ch == u'|') ch = kMark;
  }
  // The kinds are cast to int so that gtest can print them.
  EXPECT_EQ(static_cast<int>(s.Kind), static_cast<int>(c.kind)) << Show(c.line);
  EXPECT_EQ(Show(s.Verb), Show(c.verb)) << Show(c.line);
  EXPECT_EQ(Show(s.Operand), Show(c.operand)) << Show(c.line);
  EXPECT_EQ(Show(s.Target), Show(c.target)) << Show(c.line);
  EXPECT_EQ(Show(s.MarkedText), Show(marked)) << Show(c.line);
}

// A separator decides the kind: "Aは、5" and "A は 5" assign, but "Aは5" stays one command word, and
// "もしAなら" with no space or comma is a command rather than an if.
INSTANTIATE_TEST_SUITE_P(
    Lines, ClassifyLineTest,
    testing::Values(
        LineCase{u"「こんにちは」と表示", StatementKind::CommandStmt, u"「こんにちは」と表示", u"", u"",
                 u"「こんにちは」と表示"},
        LineCase{u"ボタンを作る", StatementKind::CommandStmt, u"作る", u"ボタン", u"", u"ボタン|を|作る"},
        LineCase{u"「a.txt」を「b.txt」へコピー", StatementKind::CommandStmt, u"コピー", u"「a.txt」",
                 u"「b.txt」", u"「a.txt」|を|「b.txt」|へ|コピー"},
        // "に" binds as "へ"; a particle inside quotes is not one.
        LineCase{u"「には」を「に」に表示", StatementKind::CommandStmt, u"表示", u"「には」", u"「に」",
                 u"「には」|を|「に」|に|表示"},
        // A particle followed by "、" is preferred and the "、" is dropped.
        LineCase{u"Aを、Bへ送信", StatementKind::CommandStmt, u"送信", u"A", u"B", u"A|を|B|へ|送信"},
        LineCase{u"表示　さよなら", StatementKind::CommandStmt, u"表示", u"さよなら", u"", u"表示　さよなら"},
        LineCase{u"表示 さよなら", StatementKind::CommandStmt, u"表示", u"さよなら", u"", u"表示 さよなら"},
        // A space inside 「」 or parentheses never splits: the whole line is the verb, or the split comes later.
        LineCase{u"「Hello world」と表示", StatementKind::CommandStmt, u"「Hello world」と表示", u"", u"",
                 u"「Hello world」と表示"},
        LineCase{u"（「a」＆「　」）と表示", StatementKind::CommandStmt, u"（「a」＆「　」）と表示", u"", u"",
                 u"（「a」＆「　」）と表示"},
        LineCase{u"表示 「x　y」", StatementKind::CommandStmt, u"表示", u"「x　y」", u"", u"表示 「x　y」"},
        // A turn: the particle belongs to the verb, the number keeps its full-width space.
        LineCase{u"右へ　90", StatementKind::CommandStmt, u"右へ", u"　90", u"右", u"右|へ|　90"},
        LineCase{u"Aは、5", StatementKind::VariableAssignStmt, u"A", u"5", u"", u"Aは、5"},
        LineCase{u"A は 5", StatementKind::VariableAssignStmt, u"A", u"5", u"", u"A は 5"},
        LineCase{u"A＝5", StatementKind::VariableAssignStmt, u"A", u"5", u"", u"A＝5"},
        LineCase{u"A = 5", StatementKind::VariableAssignStmt, u"A", u"5", u"", u"A = 5"},
        LineCase{u"Aは5", StatementKind::CommandStmt, u"Aは5", u"", u"", u"Aは5"},
        // "を" outside brackets makes an assignment-looking line a command.
        LineCase{u"Aは、Bを表示", StatementKind::CommandStmt, u"表示", u"Aは、B", u"", u"Aは、B|を|表示"},
        LineCase{u"タイトルは、「題」", StatementKind::SettingAssignStmt, u"タイトル", u"「題」", u"", u"タイトルは、「題」"},
        LineCase{u"ボタン1の内容は、「押して」", StatementKind::PropertyAssignStmt, u"ボタン1の内容", u"「押して」",
                 u"", u"ボタン1の内容は、「押して」"},
        LineCase{u"もし　A＝1なら表示", StatementKind::IfStmt, u"もし", u"A＝1なら表示", u"", u"もし　A＝1なら表示"},
        LineCase{u"もし、Aなら", StatementKind::IfStmt, u"もし", u"Aなら", u"", u"もし、Aなら"},
        LineCase{u"もしAなら", StatementKind::CommandStmt, u"もしAなら", u"", u"", u"もしAなら"},
        LineCase{u"「A」と表示。「B」と表示", StatementKind::CompoundStmt, u"", u"", u"", u"「A」と表示。「B」と表示"},
        LineCase{u"「A。B」と表示", StatementKind::CommandStmt, u"「A。B」と表示", u"", u"", u"「A。B」と表示"},
        LineCase{u"手順は　足す（A、B）", StatementKind::ProcedureHeaderStmt, u"", u"", u"", u"手順は　足す（A、B）"},
        LineCase{u"終わり", StatementKind::EndStmt, u"", u"", u"", u"終わり"},
        LineCase{u"ここ：", StatementKind::LabelStmt, u"", u"", u"", u"ここ："},
        // A particle at the very first character is marked like any other.
        LineCase{u"をかし", StatementKind::CommandStmt, u"かし", u"", u"", u"|を|かし"}));

// Args follow the order of the particle list: で binds "2", と binds "1", and から, absent from the
// line, leaves an empty slot. The caller's に entry is rewritten to へ.
TEST(SplitParticlesTest, BindsPhrasesInListOrderAndAccumulatesMarks) {
  Statement s = ClassifyLine(u"1と2で円", Settings());
  std::vector<Text> particles{u"で", u"から", u"と", u"に"};
  const std::vector<Text> parts = SplitParticles(s, particles);
  EXPECT_EQ(ParticleCount(parts), 2u);
  ASSERT_EQ(s.Args.size(), 4u);
  EXPECT_EQ(s.Args[0], u"2");
  EXPECT_EQ(s.Args[1], u"");
  EXPECT_EQ(s.Args[2], u"1");
  EXPECT_EQ(particles[3], u"へ");  // "に" entries become "へ"
  EXPECT_EQ(s.Verb, u"円");

  // A second split with the same particle finds it already marked and binds the same phrase.
  std::vector<Text> again{u"と", u"と"};
  // Both と entries bind the phrase "1", because the mark left by the first split is found again.
  SplitParticles(s, again);
  EXPECT_EQ(s.Args[0], u"1");
  EXPECT_EQ(s.Args[1], u"1");
}

// In "AをBを表示" the last を splits, leaving "AをB" as the operand; a を inside parentheses is skipped.
TEST(SplitParticlesTest, TakesTheLastOccurrenceOutsideBrackets) {
  Statement s = ClassifyLine(u"AをBを表示", Settings());
  EXPECT_EQ(s.Operand, u"AをB");
  Statement quoted = ClassifyLine(u"（Aを）を表示", Settings());
  EXPECT_EQ(quoted.Operand, u"（Aを）");
}

// Positions count UTF-16 units. In 「a」 index 1 is inside, but the closing bracket at 2 is not, and
// a 「 with no partner encloses nothing. In 「,」（,）「,」, only the comma at 9 lies outside both kinds
// of pair.
TEST(BracketsTest, UnbalancedPairNeverEnclosesAndNestingCounts) {
  EXPECT_TRUE(IsInsideBrackets(u"「a」", 1, kQuotePairs));
  EXPECT_FALSE(IsInsideBrackets(u"「a」", 2, kQuotePairs));
  EXPECT_FALSE(IsInsideBrackets(u"「a", 1, kQuotePairs));
  EXPECT_TRUE(IsInsideBrackets(u"「「a」b」", 4, kQuotePairs));
  EXPECT_EQ(FindLastOutside(u"a,「b,c」", u",", kCommentPairs), 1u);
  EXPECT_EQ(FindFirstOutside(u"「,」,", u",", kCommentPairs), 3u);
  EXPECT_EQ(FindFirstOutside(u"「,」（,）「,」,", u",", kCommentPairs), 9u);
}

// The map answers as the single test does at every position, mixed pairs, nesting and strays included.
TEST(BracketsTest, TheMapAgreesWithTheTestEverywhere) {
  // The texts cover mixed, nested, stray and empty brackets, and the map must match
  // IsInsideBrackets at every index.
  for (const TextView text : {u"「a」（b「c」）", u"（（「）」", u"「「a」b」)(", u"［x］「y", u"", u"「」（）［］"}) {
    const std::vector<bool> map = InsideBracketsMap(text, kParticlePairs);
    ASSERT_EQ(map.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(map[i], IsInsideBrackets(text, i, kParticlePairs)) << text::ToUtf8(text) << " at " << i;
    }
  }
}

struct ParenthesisCase {
  const char16_t* line;
  const char16_t* message;
};

// Half-width and full-width parentheses count together, and those inside 「」 are ignored. "1)）" has
// two closers without openers, so two （ are reported missing.
TEST(ParenthesisCheckTest, CountsBothWidthsOutsideQuotes) {
  const ParenthesisCase cases[] = {
      {u"（1＋(2)）", u""},
      {u"「(」と表示", u""},
      {u"（（1）", u"）が1ヶ所不足しています"},
      {u"1)）", u"（が2ヶ所不足しています"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(CheckParentheses(c.line)), Show(c.message)) << Show(c.line);
}

// reports is optional; when it is given, each problem the reader reports is stored with its line
// number.
std::vector<Statement> Read(TextView program, std::vector<std::pair<int, Text>>* reports = nullptr) {
  return ReadStatements(program, Settings(), [&](int line, const Text& message) {
    if (reports) reports->emplace_back(line, message);
  });
}

// Seven source lines give seven statements. ’ or ' starts a comment only outside quotes, and a
// line ending in 、 pulls the next line into itself and leaves that slot empty. A trailing _ inside
// quotes continues with the line break kept, and tabs are removed.
TEST(ReadStatementsTest, CommentsJoinsAndPlaces) {
  const auto s = Read(
      u"「It’s」と表示’comment\r\n"
      u"「A」と表示 'comment\r\n"
      u"「a」、\r\n"
      u"「b」と表示\r\n"
      u"「x_\r\n"
      u"y」と表示\r\n"
      u"「\tz」と表示");
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[0].Text, u"「It’s」と表示");
  EXPECT_EQ(s[1].Text, u"「A」と表示");
  EXPECT_EQ(s[2].Text, u"「a」、「b」と表示");  // joined into the first line of the group
  EXPECT_TRUE(s[3].Text.empty());
  // The _ is dropped and CR LF takes its place inside the quotes.
  EXPECT_EQ(s[4].Text, u"「x\r\ny」と表示");
  EXPECT_TRUE(s[5].Text.empty());
  EXPECT_EQ(s[6].Text, u"「z」と表示");  // tabs go, even inside quotes
}

// Only a 、 as the very last character joins, so a space after it ends the group.
TEST(ReadStatementsTest, TrailingSpaceAfterCommaDoesNotJoin) {
  const auto s = Read(u"「a」、 \r\n「b」と表示");
  EXPECT_EQ(s[0].Text, u"「a」、");
  EXPECT_EQ(s[1].Text, u"「b」と表示");
}

// A group still open at the end of the text is kept as one statement.
TEST(ReadStatementsTest, ContinuedGroupAtTheEndStillFormsAStatement) {
  const auto s = Read(u"「a」と、\r\n表示、");
  EXPECT_EQ(s[0].Text, u"「a」と、表示、");
}

TEST(ReadStatementsTest, UnbalancedLineIsReportedAndTheRestLeftAsWritten) {
  std::vector<std::pair<int, Text>> reports;
  const auto s = Read(u" 「a」と表示 \r\n（（\r\n 「b」と表示 ’c", &reports);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, 2);
  EXPECT_EQ(reports[0].second, u"）が2ヶ所不足しています");
  EXPECT_EQ(s[0].Text, u"「a」と表示");
  EXPECT_EQ(s[2].Text, u" 「b」と表示 ’c");
}

}  // namespace
}  // namespace rvk::reader
