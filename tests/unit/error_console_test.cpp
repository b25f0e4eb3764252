// Errors on the terminal: the one-line form, repeats counted once, the summary, colour; and the nearest names
// offered under an unknown command.
#include <gtest/gtest.h>

#include <sstream>

#include "lang/engine/console_errors.h"
#include "lang/engine/name_suggestions.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

TEST(NearestNamesTest, OffersCloseNamesNearestFirst) {
  const TextView names[] = {u"表示", u"足せ", u"引け", u"待て", u"待機", u"ぬける", u"起動して待", u"たせ"};
  const struct {
    const char16_t* word;
    std::vector<Text> expected;
  } cases[] = {
      {u"足す", {u"足せ"}},              // one character changed
      {u"足しなさい", {u"足せ"}},        // the kanji stem begins the word
      {u"たす", {u"たせ"}},
      {u"ほげる", {}},                   // two edits are too many for a short word
      {u"表示", {}},                     // the name itself is no suggestion
      {u"ま", {}},                       // replacing every character is no likeness
      {u"待った", {u"待て"}},            // 待機's stem is 待機, not 待
      {u"起動して待つ", {u"起動して待"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestNames(c.word, names), c.expected) << text::ToUtf8(c.word);
  EXPECT_EQ(EditDistance(u"かきくけこ", u"かくけこさ", 5), 2u);
  EXPECT_GT(EditDistance(u"あ", u"いうえお", 1), 1u);  // stops at the limit
}

TEST(ConsoleErrorLogTest, OneLinePerErrorWithTheStatementAndHintsUnder) {
  std::ostringstream err;
  ConsoleErrorLog log(err);
  ErrorReport report{.number = 1, .message = u"知らない命令です。\r\n命令が正しいか確認してください。\r\n足す",
                     .file = u"a.rvk", .line = 3, .statement = u"1を足す"};
  int asked = 0;
  report.hints = [&asked] {
    ++asked;
    return std::vector<Text>{u"もしかして: 足せ"};
  };
  log.Print(report);
  EXPECT_EQ(err.str(),
            "a.rvk:3: エラー番号1: 知らない命令です。 命令が正しいか確認してください。 足す\n"
            "    1を足す\n"
            "    もしかして: 足せ\n");
  // The same error again (as in a loop) is counted, not printed, and its hints are not looked for again.
  log.Print(report);
  log.Print(report);
  ErrorReport other{.number = 29, .message = u"＊先：というラベルが見つかりません。", .file = u"a.rvk", .line = 5};
  log.Print(other);
  err.str("");
  log.PrintSummary();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(err.str(),
            "a.rvk:3: エラー番号1: 合わせて3回起きました。\n"
            "rvkrun: エラーが2件（のべ4回）ありました。\n");
}

TEST(ConsoleErrorLogTest, SummaryOnlyAfterErrorsAndColourOnlyWhenAsked) {
  std::ostringstream err;
  ConsoleErrorLog log(err, true);
  log.PrintSummary();
  EXPECT_EQ(err.str(), "");
  log.Print({.number = 5, .message = u"マイナスです。\r\n\r\n-3"});  // no file, no line, no statement
  EXPECT_EQ(err.str(), "\033[1mrvkrun:\033[0m \033[1;31mエラー番号5:\033[0m マイナスです。 -3\n");
  log.Reset();
  EXPECT_EQ(log.Distinct(), 0u);
}

}  // namespace
}  // namespace rvk::engine
