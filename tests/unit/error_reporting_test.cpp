/*
 * Runs small programs through Engine with dialogs that record what they are shown, then checks
 * what a failing statement leaves in LastError and which error box, if any, appears. The boxes
 * depend on the error setting written in the program and on RunMode. RecordingDialogs collects
 * displayed messages and error boxes, and answers each error box with errorAnswer, so a test can
 * choose between going on and cancelling. Fixture builds dialogs, pump and engine in that order,
 * one fresh set per test or case. The tests also cover cancelling, packaged runs, placeholders in
 * messages with FailureScope words, and the reset at the start of each run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "lang/engine/engine.h"

namespace rvk::engine {
namespace {

struct ErrorShown {
  Text message;
  int style;
};

// MessageBox and ShowMessage both land in `displayed`, so a test sees every message the program
// put up, whichever way it was shown.
class RecordingDialogs final : public Dialogs {
 public:
  int MessageBox(const Text& message, int, const Text&) override {
    displayed.push_back(message);
    return kOk;
  }
  void ShowMessage(const Text& message, int, const Text&) override { displayed.push_back(message); }
  int ErrorBox(const Text& message, int style, const Text&) override {
    errors.push_back({message, style});
    return errorAnswer;
  }
  std::optional<Text> InputBox(const Text&, const Text&, const Text&) override { return std::nullopt; }
  std::optional<Text> ChooseFileToOpen(const Text&, const Text&) override { throw DialogUnavailable{}; }

  int errorAnswer = kOk;
  std::vector<Text> displayed;
  std::vector<ErrorShown> errors;
};

// What an unknown statement "ほげる" records: three parts joined by CRLF, the unknown word last.
constexpr TextView kUnknownVerbMessage = u"知らない命令です。\r\n命令が正しいか確認してください。\r\nほげる";

struct Fixture {
  RecordingDialogs dialogs;
  HeadlessEventPump pump;
  // Declared after dialogs and pump, so both exist when the engine is built from them.
  Engine engine{dialogs, pump};
};

TEST(ErrorReportingTest, TheBoxEachModeShows) {
  const struct {
    const char16_t* setting;  // a line before the failing statement
    int32_t runMode;
    std::optional<int> style;  // the error box's style; nothing when no box is shown
    bool missingProcedureNote;
  } cases[] = {
      {u"", kProgramFileRun, kInformationIcon + kOkCancel, false},
      {u"エラーは、表示", kProgramFileRun, kInformationIcon + kOkCancel, false},
      {u"エラーは、続ける", kProgramFileRun, kInformationIcon, false},
      {u"エラーは、無視", kProgramFileRun, std::nullopt, false},
      {u"エラーは、報告", kProgramFileRun, std::nullopt, false},
      {u"エラーは、報告", kEditorRun, kInformationIcon, false},  // no host link yet: shown, not lost
      {u"エラーは、ない手順", kProgramFileRun, kInformationIcon, true},
  };
  for (const auto& c : cases) {
    // The case's index is its distance from the start of the array.
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    Fixture f;
    f.engine.RunMode = c.runMode;
    f.engine.Run(Text(c.setting) + u"\r\nほげる\r\n「後」と表示\r\n", u"prog.rvk", false);
    EXPECT_EQ(f.dialogs.displayed, std::vector<Text>{u"後"});
    EXPECT_EQ(f.engine.LastError.number, 1);
    EXPECT_EQ(f.engine.LastError.line, 2);
    EXPECT_EQ(f.engine.LastError.file, u"prog.rvk");
    const Text recorded = Text(kUnknownVerbMessage) + u"\r\n［prog.rvk 2行目 エラー番号1］";
    EXPECT_EQ(f.engine.LastError.message, recorded);
    if (!c.style) {
      EXPECT_TRUE(f.dialogs.errors.empty());
      continue;
    }
    ASSERT_EQ(f.dialogs.errors.size(), 1u);
    EXPECT_EQ(f.dialogs.errors[0].style, *c.style);
    const Text note = u"\r\nエラーのときに呼ぶ手順「ない手順」が見つかりません。";
    EXPECT_EQ(f.dialogs.errors[0].message, c.missingProcedureNote ? recorded + note : recorded);
  }
}

// A Cancel answer ends the run before 「後」 is shown, leaving RunState 3 and exit status 1.
// LastError.word holds the verb without its argument.
TEST(ErrorReportingTest, CancelEndsTheRunAndSilencesLaterReports) {
  Fixture f;
  f.dialogs.errorAnswer = kCancel;
  f.engine.Run(u"ほげる　「引数」\r\n「後」と表示\r\nふがる\r\n", u"prog.rvk", false);
  ASSERT_EQ(f.dialogs.errors.size(), 1u);
  EXPECT_TRUE(f.dialogs.displayed.empty());
  EXPECT_EQ(f.engine.RunState, 3);
  EXPECT_EQ(f.engine.ExitStatus(), 1);
  EXPECT_EQ(f.engine.LastError.word, u"ほげる");

  // After the cancel, a later report returns kOk without a box and leaves the first error on
  // record.
  EXPECT_EQ(f.engine.ReportError(2, kStopIcon), kOk);
  EXPECT_EQ(f.dialogs.errors.size(), 1u);
  EXPECT_EQ(f.engine.LastError.number, 1);
}

TEST(ErrorReportingTest, APackagedProgramShowsNoLocation) {
  Fixture f;
  f.engine.RunMode = kPackagedRun;
  f.engine.Run(u"「前」と表示\r\nほげる\r\n", u"app", false);
  ASSERT_EQ(f.dialogs.errors.size(), 1u);
  EXPECT_EQ(f.dialogs.errors[0].message, kUnknownVerbMessage);
  EXPECT_EQ(f.engine.LastError.message, kUnknownVerbMessage);
  EXPECT_EQ(f.engine.LastError.line, 0);
  EXPECT_TRUE(f.engine.LastError.file.empty());
}

TEST(ErrorReportingTest, PlaceholdersAndExplicitLines) {
  Fixture f;
  f.engine.Run(u"ほげる\r\n", u"prog.rvk", false);

  // Given an explicit line, the suffix carries the line and no file name. In the default mode the
  // style adds kOkCancel to the icon.
  f.engine.ReportError(5, kWarningIcon, u"-3", {}, 7);
  EXPECT_EQ(f.engine.LastError.message,
            u"指定した数字がマイナスになっています。\r\n数字が正しいか確認して下さい。\r\n\r\n-3\r\n［7行目 エラー番号5］");
  EXPECT_EQ(f.engine.LastError.line, 7);
  EXPECT_TRUE(f.engine.LastError.file.empty());  // an explicit line records no file
  EXPECT_EQ(f.dialogs.errors.back().style, kWarningIcon + kOkCancel);

  // Number 13 has no message text here, so only the location follows the leading CRLF.
  f.engine.ReportError(13, kStopIcon, u"語", {}, 1);  // no such message: only the location
  EXPECT_EQ(f.engine.LastError.message, u"\r\n［1行目 エラー番号13］");

  {
    // The word is shown as it is, even when it holds what looks like a placeholder.
    FailureScope outer(f.engine, u"外側");
    {
      FailureScope inner(f.engine, u"内側");
      // %1 takes the word and %d the innermost FailureScope's word, and "\\n" in the template
      // becomes CRLF. The inserted word is left as it is, so its own "%d\\n%1" survives.
      f.engine.ReportErrorText(u"前%1中%d後\\n次", 90, kWarningIcon, u"語%d\\n%1", {}, 3);
      EXPECT_EQ(f.engine.LastError.message, u"前語%d\\n%1中内側後\r\n次\r\n［3行目 エラー番号90］");
      EXPECT_EQ(f.engine.LastError.number, 90);
    }
    // With the inner scope gone, %d takes the outer scope's word.
    f.engine.ReportErrorText(u"[%d]", 0, kWarningIcon, {}, {}, 3);
    EXPECT_EQ(f.engine.LastError.message, u"[外側]\r\n［3行目 エラー番号0］");
  }
  // Outside every scope, %d becomes empty.
  f.engine.ReportErrorText(u"[%d]", 0, kWarningIcon, {}, {}, 3);
  EXPECT_EQ(f.engine.LastError.message, u"[]\r\n［3行目 エラー番号0］");
}

// The first run ignores its error yet still records number 1. The next run starts with an empty
// record and the mode back at kShowErrors, although the first run had set 無視.
TEST(ErrorReportingTest, ARunStartsWithAnEmptyRecordInShowMode) {
  Fixture f;
  f.engine.Run(u"エラーは、無視\r\nほげる\r\n", u"first.rvk", false);
  EXPECT_EQ(f.engine.LastError.number, 1);
  f.engine.Run(u"「二回目」と表示\r\n", u"second.rvk", false);
  EXPECT_EQ(f.engine.LastError.number, 0);
  EXPECT_EQ(f.engine.LastError.line, 0);
  EXPECT_TRUE(f.engine.LastError.message.empty());
  EXPECT_TRUE(f.engine.LastError.file.empty());
  EXPECT_EQ(f.engine.LastError.mode, kShowErrors);
}

}  // namespace
}  // namespace rvk::engine
