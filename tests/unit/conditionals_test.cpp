// Conditional blocks nested far deeper than any program writes them: refused with a message, never a crash.
#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <sstream>

#include "lang/engine/conditionals.h"
#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

Text NestedBlocks(int levels) {
  Text program;
  for (int i = 0; i < levels; ++i) program += u"もし　1＝1 なら\r\n";
  program += u"「中心」を表示\r\n";
  for (int i = 0; i < levels; ++i) program += u"もし終わり\r\n";
  program += u"「後」を表示";
  return program;
}

std::string RunProgram(const Text& program, std::string& errors) {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine engine{dialogs, pump};
  engine.Run(program, u"deep.rvk", false);
  errors = err.str();
  return out.str();
}

// Runs `work` on a thread with a large stack, so that the depth limit, not the stack, decides in every build (a
// sanitizer build's frames are several times larger).
void OnLargeStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 512u << 20);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(ConditionalNestingTest, DeepBlocksRunAndTooDeepBlocksAreSkippedWithAMessage) {
  OnLargeStack([] {
    std::string errors;
    EXPECT_EQ(RunProgram(NestedBlocks(BlockNesting::kMaxDepth), errors), "中心\n後\n");
    EXPECT_EQ(errors, "");

    // The refused block is skipped whole, and the program goes on after it.
    const int refusedLine = BlockNesting::kMaxDepth + 1;
    EXPECT_EQ(RunProgram(NestedBlocks(BlockNesting::kMaxDepth + 1), errors), "後\n");
    EXPECT_EQ(errors, "deep.rvk:" + std::to_string(refusedLine) +
                          ": エラー番号0: 命令の入れ子が深すぎます。 もし　1＝1 なら\n    もし　1＝1 なら\n");
    EXPECT_EQ(RunProgram(NestedBlocks(50000), errors), "後\n");
  });
}

}  // namespace
}  // namespace rvk::engine
