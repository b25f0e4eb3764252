// 処理状況 and ReportProgress: what the progress procedure is called with, and when.
#include <gtest/gtest.h>

#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "library/settings/progress.h"

namespace rvk::library::settings {
namespace {

using engine::ConsoleDialogs;
using engine::Engine;
using engine::HeadlessEventPump;

// Sets 処理状況 to the procedure 進み具合, which prints the percentage, index and count separated by
// commas, one line per call.
constexpr char16_t kProgram[] =
    u"処理状況は、進み具合\r\n"
    u"手順は　進み具合（割合、番号、総数）\r\n"
    u"割合＆「,」＆番号＆「,」＆総数を表示\r\n"
    u"終わり\n";

// Members are built in declaration order, so the streams exist before the dialogs that use them,
// and the dialogs and pump exist before the engine.
struct Console {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine engine{dialogs, pump};

  explicit Console(const char16_t* program) { engine.Run(program, u"t.rvk", false); }
};

// A percentage is reported only when its whole part changes: with 300 items, index 2 is still 0
// and stays silent. A zero or negative count reports nothing. Exact integer arithmetic keeps
// 89999999999999999 of 90000000000000000 at 99, whereas doubles would round both to 9e16 and give
// 100.
TEST(ProgressTest, ReportsEveryNewWholePercentage) {
  const struct {
    int64_t count;
    std::vector<int64_t> indexes;
    const char* expected;
  } cases[] = {
      {3, {1, 2, 3}, "33,1,3\n66,2,3\n100,3,3\n"},
      {300, {1, 2, 3, 4, 5, 6}, "0,1,300\n1,3,300\n2,6,300\n"},
      {100, {29, 57}, "29,29,100\n57,57,100\n"},  // no rounding error on the way
      {7, {0, 7}, "0,0,7\n100,7,7\n"},
      {0, {0, 1}, ""},
      {-7, {1}, ""},
      {7, {-1}, "-15,-1,7\n"},  // rounded down, as the whole part of a negative number is
      {4000000000000000000, {2000000000000000000}, "50,2000000000000000000,4000000000000000000\n"},
      {90000000000000000, {89999999999999999}, "99,89999999999999999,90000000000000000\n"},
  };
  for (const auto& c : cases) {
    Console console(kProgram);
    ASSERT_EQ(console.err.str(), "");
    ProgressReporter progress(console.engine);
    ASSERT_TRUE(progress.On());
    for (int64_t index : c.indexes) EXPECT_TRUE(progress.ReportProgress(index, c.count));
    EXPECT_EQ(console.out.str(), c.expected) << "count " << c.count;
  }
}

// Each reporter keeps its own last percentage, so the second one reports 100 again.
TEST(ProgressTest, EveryOperationStartsAfresh) {
  Console console(kProgram);
  ProgressReporter first(console.engine);
  first.ReportProgress(1, 1);
  ProgressReporter second(console.engine);
  second.ReportProgress(1, 1);
  EXPECT_EQ(console.out.str(), "100,1,1\n100,1,1\n");
}

// Each Run resets the setting: the empty program turns it off again, and a reporter that is off
// prints nothing.
TEST(ProgressTest, OffUntilSetAndAgainAtTheNextRun) {
  Console console(u"「始め」を表示\r\n");
  EXPECT_FALSE(ProgressReporter(console.engine).On());
  console.engine.Run(kProgram, u"t.rvk", false);
  EXPECT_TRUE(ProgressReporter(console.engine).On());
  console.engine.Run(u"", u"t.rvk", false);
  ProgressReporter progress(console.engine);
  EXPECT_FALSE(progress.On());
  progress.ReportProgress(1, 2);
  EXPECT_EQ(console.out.str(), "始め\n");
}

// Four calls per operation log the missing procedure only once; the summary then counts two
// occurrences, one per reporter.
TEST(ProgressTest, AMissingProcedureIsReportedOncePerOperation) {
  Console console(u"処理状況は、無い手順\r\n");
  for (int operation = 0; operation < 2; ++operation) {
    ProgressReporter progress(console.engine);
    for (int64_t index = 1; index <= 4; ++index) progress.ReportProgress(index, 4);
  }
  // The terminal shows the same error once and counts it at the end.
  console.dialogs.ErrorLog().PrintSummary();
  const std::string err = console.err.str();
  EXPECT_NE(err.find("t.rvk:2: エラー番号1: 知らない命令です。 命令が正しいか確認してください。 無い手順\n"),
            std::string::npos) << err;
  EXPECT_NE(err.find("t.rvk:2: エラー番号1: 合わせて2回起きました。\n"), std::string::npos) << err;
  EXPECT_EQ(console.out.str(), "");
}

}  // namespace
}  // namespace rvk::library::settings
