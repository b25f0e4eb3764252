// Programs that recurse or grow without end stop with a message: never a stack overflow, never memory exhausted.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "lang/engine/conditionals.h"
#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/text_limit.h"
#include "lang/text/utf.h"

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

Outcome RunOnStack(const Text& program, size_t stackBytes) {
  Job job{&program, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread;
  EXPECT_EQ(pthread_create(&thread, &attributes, RunJob, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  return job.outcome;
}

// A 1 MiB stack: nesting that only a count limits would overflow it long before the count.
Outcome RunOnSmallStack(const Text& program) { return RunOnStack(program, 1024 * 1024); }
// A 512 MiB stack: the stack's room is never what stops the run, so the counted limits decide.
Outcome RunOnLargeStack(const Text& program) { return RunOnStack(program, size_t{512} << 20); }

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

// Nesting stops at a count, and earlier when the parts of a very long line its levels keep grow too large; what
// stays within both runs.
TEST(RunawayTest, PhraseNestingStopsAtItsCountOrAtTheTextItsLevelsKeep) {
  const auto nested = [](int depth, int quotedLength) {
    return u"Ｘは、" + Repeated(u"（", depth) + u"「" + Repeated(u"a", quotedLength) + u"」" +
           Repeated(u"）", depth) + u"\r\n「完了」と表示";
  };
  const struct {
    int depth, quotedLength;
    bool stops;
  } cases[] = {{1000, 10, false}, {1001, 10, true}, {400, 1000, false}, {400, 50000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " deep around " << c.quotedLength << " characters");
    const Outcome outcome = RunOnLargeStack(nested(c.depth, c.quotedLength));
    if (c.stops) {
      EXPECT_NE(outcome.err.find("式の入れ子が深すぎます。"), std::string::npos) << outcome.err.substr(0, 200);
      EXPECT_EQ(outcome.out, "");
    } else {
      EXPECT_EQ(outcome.err.substr(0, 200), "");
      EXPECT_EQ(outcome.out, "完了\n");
    }
  }
}

TEST(RunawayTest, AJoinChainThousandsLongOntoTheSameVariableStopsTheRun) {
  // The in-place append looks through the whole chain before it adds anything.
  const Outcome outcome =
      RunOnSmallStack(u"文は、「」\r\n文は、文" + Repeated(u"＆「a」", 3000) + u"\r\n「後」と表示");
  EXPECT_NE(outcome.err.find("式の入れ子が深すぎます。"), std::string::npos) << outcome.err.substr(0, 200);
  EXPECT_EQ(outcome.out, "");
}

TEST(RunawayTest, BlockLoopsNestedThousandsDeepStopTheRun) {
  const Outcome outcome = RunOnSmallStack(Repeated(u"1回繰り返す\r\n", 3000) + u"「中」と表示\r\n" +
                                          Repeated(u"繰り返し終わり\r\n", 3000) + u"「後」と表示");
  EXPECT_NE(outcome.err.find("命令の入れ子が深すぎます。 1回繰り返す\n"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
}

// A counted limit, the same in every build: the stack's room (here plenty) never decides.
TEST(RunawayTest, BlockLoopsNestAsDeepAsBlocksMayAndNoDeeper) {
  const auto nested = [](int depth) {
    return Repeated(u"1回繰り返す\r\n", depth) + u"「中」と表示\r\n" + Repeated(u"繰り返し終わり\r\n", depth) +
           u"「後」と表示";
  };
  const Outcome deepest = RunOnLargeStack(nested(BlockNesting::kMaxDepth));
  EXPECT_EQ(deepest.out, "中\n後\n");
  EXPECT_EQ(deepest.err, "");
  const Outcome tooDeep = RunOnLargeStack(nested(BlockNesting::kMaxDepth + 1));
  EXPECT_EQ(tooDeep.out, "");
  EXPECT_EQ(tooDeep.err, "runaway.rvk:" + std::to_string(BlockNesting::kMaxDepth + 1) +
                             ": エラー番号0: 命令の入れ子が深すぎます。 1回繰り返す\n    1回繰り返す\n");
}

// Nesting on one long line stops early: its levels may not each keep their own copy of the line.
TEST(RunawayTest, NestingOnOneLongLineStopsEarly) {
  Text loops = u"「a」を表示";
  for (int i = 0; i < 10000; ++i) loops = u"「" + loops + u"」を1回繰り返す";
  const Text conditions = Repeated(u"もし　1＝1 なら、", 30000) + u"「a」を表示";
  for (const Text& line : {loops, conditions}) {
    const Outcome outcome = RunOnLargeStack(line + u"\r\n「後」と表示");
    EXPECT_NE(outcome.err.find("命令の入れ子が深すぎます。"), std::string::npos) << outcome.err.substr(0, 200);
    EXPECT_EQ(outcome.out.find("a\n"), std::string::npos);
  }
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
  EXPECT_NE(outcome.err.find("エラー番号11:"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  // The limit's own length is still allowed.
  const Outcome atLimit = RunOnSmallStack(
      u"Ａは、「あ」\r\n12回「Ａは、Ａ＆Ａ」を繰り返す\r\n「長さ」＆文字数（Ａ）を表示");
  EXPECT_EQ(atLimit.out, "長さ4096\n");
  EXPECT_EQ(atLimit.err, "");
}

// Lowers the text length limit for one test, so reaching it is cheap.
struct LoweredTextLimit {
  explicit LoweredTextLimit(size_t limit) { TextLengthLimit() = limit; }
  ~LoweredTextLimit() { TextLengthLimit() = kMaxTextLength; }
};

TEST(RunawayTest, EveryWayOfGrowingATextStopsAtTheLimitWithError11) {
  const LoweredTextLimit lowered(4096);
  struct Case {
    const char* way;
    Text start, pass;
  };
  // Storing a list into one of its own items escapes every separator ("," becomes "{**}"): a list of empty items
  // grows by four times its length on each pass.
  const Text commas = u"「" + Text(50, u',') + u"」";
  const Case cases[] = {
      {"replacing by a longer text", u"「あい」", u"Ａは、置き換え（Ａを「あ」から「ああ」へ）"},
      {"repeating", u"「あ」", u"Ａは、繰り返せ（2回Ａを）"},
      {"joining a list with a long separator", u"「あ,い」", u"Ａは、繋げろ（ＡをＡで）"},
      {"embedding a variable twice", u"「あ」", u"Ａは、「［Ａ］［Ａ］」"},
      {"storing a list into its own item", commas, u"Ａ（1）は、Ａ"},
      {"storing a table into its own cell", commas, u"Ａ（2、2）は、Ａ"},
      {"pattern replacement repeating the match", u"「あい」", u"Ａは、パターン置き換え（Ａを「.+」から「$&$&」に）"},
      {"processing every item of a list", u"「あ,い」", u"Ａは、配列処理（Ａ、0、「それ＆それ」）"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunOnSmallStack(u"Ａは、" + c.start + u"\r\n100回繰り返す\r\n  " + c.pass +
                                            u"\r\n繰り返し終わり\r\n「後」と表示");
    EXPECT_NE(outcome.err.find("数値が大きすぎます"), std::string::npos) << c.way << ": " << outcome.err;
    EXPECT_NE(outcome.err.find("エラー番号11:"), std::string::npos) << c.way << ": " << outcome.err;
    EXPECT_EQ(outcome.out, "") << c.way;
  }
}

TEST(RunawayTest, GrowthThatEndsAtTheLimitIsAllowed) {
  const LoweredTextLimit lowered(4096);
  struct Case {
    const char* way;
    Text program;
  };
  const Case cases[] = {
      {"replacing", u"Ａは、「あ」\r\n12回繰り返す\r\n  Ａは、置き換え（Ａを「あ」から「ああ」へ）\r\n繰り返し終わり"},
      {"repeating", u"Ａは、繰り返せ（4096回「あ」を）"},
      {"embedding", u"Ａは、「あ」\r\n12回繰り返す\r\n  Ａは、「［Ａ］［Ａ］」\r\n繰り返し終わり"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunOnSmallStack(c.program + u"\r\n「長さ」＆文字数（Ａ）を表示");
    EXPECT_EQ(outcome.out, "長さ4096\n") << c.way;
    EXPECT_EQ(outcome.err, "") << c.way;
  }
}

TEST(RunawayTest, AFileLargerThanATextMayBeIsNotReadButStopsWithError11) {
  const LoweredTextLimit lowered(4096);
  const std::string path = ::testing::TempDir() + "runaway_large.txt";
  std::ofstream(path, std::ios::binary) << std::string(5000, 'a');
  const Text name = text::FromUtf8(path);
  for (const Text& read : {u"開け（「" + name + u"」）", u"開け（「" + name + u"」、「バイナリ」）",
                           u"ＥＵＣで開け（「" + name + u"」）"}) {
    const Outcome outcome = RunOnSmallStack(u"Ｘは、" + read + u"\r\n「後」と表示");
    EXPECT_NE(outcome.err.find("エラー番号11:"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace rvk::engine
