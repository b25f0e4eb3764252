// Programs that recurse or grow without end stop with a message: never a stack overflow, never memory exhausted.
#include <gtest/gtest.h>
#include <pthread.h>

#include <sstream>
#include <string>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/text_limit.h"

namespace rvk::engine {
namespace {

struct Outcome {
  std::string out, err;
};

struct Job {
  const Text* program;
  Outcome outcome;
};

void* RunJob(void* pointer) {
  Job& job = *static_cast<Job*>(pointer);
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine engine{dialogs, pump};
  engine.Run(*job.program, u"runaway.rvk", false);
  job.outcome = {out.str(), err.str()};
  return nullptr;
}

// Runs on a thread with a 1 MiB stack: nesting that only a count limits would overflow it long before the count.
Outcome RunOnSmallStack(const Text& program) {
  Job job{&program, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 1024 * 1024);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attributes, RunJob, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  return job.outcome;
}

Text Repeated(TextView piece, int times) {
  Text out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(RunawayTest, PhrasesNestedThousandsDeepStopTheRun) {
  for (const Text& open : {Text(u"（"), Text(u"絶対値（")}) {
    const Outcome outcome =
        RunOnSmallStack(u"Ｘは、" + Repeated(open, 3000) + u"1" + Repeated(u"）", 3000) + u"\r\n「後」と表示");
    EXPECT_NE(outcome.err.find("式の入れ子が深すぎます。"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(RunawayTest, BlockLoopsNestedThousandsDeepStopTheRun) {
  const Outcome outcome = RunOnSmallStack(Repeated(u"1回繰り返す\r\n", 3000) + u"「中」と表示\r\n" +
                                          Repeated(u"繰り返し終わり\r\n", 3000) + u"「後」と表示");
  EXPECT_NE(outcome.err.find("命令の入れ子が深すぎます。\n1回繰り返す"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
}

TEST(RunawayTest, EndlessRecursionThroughProceduresLoopsBlocksAndRunTextEndsWithAMessage) {
  const Outcome procedure = RunOnSmallStack(
      u"深く\r\n「後」と表示\r\n手順は　深く\r\n  1回繰り返す\r\n    もし　1＝1 なら\r\n      深く\r\n"
      u"    もし終わり\r\n  繰り返し終わり\r\n終わり");
  // Whichever limit is reached first (the call count, or the room left for a block) reports it.
  EXPECT_NE(procedure.err.find("深すぎます。"), std::string::npos) << procedure.err;

  const Outcome function = RunOnSmallStack(
      u"Ｘは、数える（1）\r\n「後」と表示\r\n手順は　数える（Ｎ）\r\n  数える（Ｎ＋1）で抜ける\r\n終わり");
  EXPECT_NE(function.err.find("深すぎます。"), std::string::npos) << function.err;

  const Outcome text = RunOnSmallStack(u"Ｔは、「「Ｔを日本語処理」を1回繰り返す」\r\nＴを日本語処理\r\n「後」と表示");
  EXPECT_NE(text.err.find("深すぎます。"), std::string::npos) << text.err;
}

TEST(RunawayTest, TextDoubledWithoutEndStopsWithError11) {
  struct Restore {
    ~Restore() { TextLengthLimit() = kMaxTextLength; }
  } restore;
  TextLengthLimit() = 4096;
  const Outcome outcome = RunOnSmallStack(
      u"Ａは、「あ」\r\n永遠に「Ａは、Ａ＆Ａ」を繰り返す\r\n「後」と表示\r\n文字数（Ａ）を表示");
  EXPECT_NE(outcome.err.find("数値が大きすぎます"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("エラー番号11］"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  // The limit's own length is still allowed.
  const Outcome atLimit = RunOnSmallStack(
      u"Ａは、「あ」\r\n12回「Ａは、Ａ＆Ａ」を繰り返す\r\n「長さ」＆文字数（Ａ）を表示");
  EXPECT_EQ(atLimit.out, "長さ4096\n");
  EXPECT_EQ(atLimit.err, "");
}

}  // namespace
}  // namespace rvk::engine
