// Boxes on the terminal: what is printed, what answers are accepted, what the end of input means.
#include <gtest/gtest.h>

#include <sstream>

#include "lang/engine/console_dialogs.h"

namespace rvk::engine {
namespace {

// The style's icon bits do not change which answers fit; a full-width digit or a label with spaces
// around it still matches, while a number or label outside the style's buttons gives 0, so "2" or
// "OK" fail for yes/no.
TEST(ParseBoxAnswerTest, AcceptsNumbersAndLabelsOfTheBoxButtons) {
  const int yesNo = kYesNo + kQuestionIcon;
  const std::tuple<const char16_t*, int, int> cases[] = {
      {u"6", yesNo, kYes}, {u"はい", yesNo, kYes}, {u"７", yesNo, kNo}, {u" いいえ ", yesNo, kNo},
      {u"2", yesNo, 0},    {u"OK", yesNo, 0},      {u"ｏｋ", kOkCancel, 0}, {u"ＯＫ", kOkCancel, kOk},
      {u"キャンセル", kOkCancel, kCancel}, {u"中止", kAbortRetryIgnore, kAbort}, {u"5", kAbortRetryIgnore, kIgnore},
  };
  for (const auto& [typed, style, expected] : cases) EXPECT_EQ(ParseBoxAnswer(typed, style), expected);
}

// The streams are declared before dialogs, so they are built first and the dialogs receive streams
// that already exist.
struct Console {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  explicit Console(const std::string& input) : in(input) {}
};

// "x" fits no button, so the button line is printed again before "いいえ" is read.
TEST(ConsoleDialogsTest, QuestionAsksUntilAnAnswerFits) {
  Console console("x\nいいえ\n");
  EXPECT_EQ(console.dialogs.MessageBox(u"続けますか", kYesNo, u"Ruvaki"), kNo);
  EXPECT_EQ(console.err.str(), "続けますか\n6: はい  7: いいえ\n6: はい  7: いいえ\n");
  EXPECT_EQ(console.out.str(), "");  // the prompt is not the program's output
}

// An exhausted input picks the refusing button, and InputBox gives no value rather than its
// default.
TEST(ConsoleDialogsTest, EndOfInputCancels) {
  EXPECT_EQ(Console("").dialogs.MessageBox(u"?", kOkCancel, u""), kCancel);
  EXPECT_EQ(Console("").dialogs.MessageBox(u"?", kYesNo, u""), kNo);
  EXPECT_EQ(Console("").dialogs.InputBox(u"名前", u"", u"太郎"), std::nullopt);
}

TEST(ConsoleDialogsTest, MessagesAndErrorsGoToTheirStreamsWithUnixLineEnds) {
  Console console("");
  console.dialogs.ShowMessage(u"a\r\nb", kOkCancel, u"");  // 表示 never waits for an answer
  console.dialogs.ErrorBox(u"e\r\n［x.rvk 1行目 エラー番号1］", kInformationIcon + kOkCancel, u"");
  EXPECT_EQ(console.out.str(), "a\nb\n");
  EXPECT_EQ(console.err.str(), "e\n［x.rvk 1行目 エラー番号1］\n");
}

// Only an empty typed line yields the default; "\r\n" is trimmed from the typed answer.
TEST(ConsoleDialogsTest, InputTakesTheLineOrTheDefault) {
  Console typed("花子\r\n");
  EXPECT_EQ(typed.dialogs.InputBox(u"名前", u"", u"太郎"), u"花子");
  EXPECT_EQ(typed.err.str(), "名前 [太郎]\n");
  EXPECT_EQ(typed.out.str(), "");
  EXPECT_EQ(Console("\n").dialogs.InputBox(u"名前", u"", u"太郎"), u"太郎");
  EXPECT_THROW(Console("").dialogs.ChooseFileToOpen(u"", u""), DialogUnavailable);
}

}  // namespace
}  // namespace rvk::engine
