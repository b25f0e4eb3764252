// Loops, waits and ending that only an event pump or a power backend can observe: stops arriving while a
// program waits or loops forever, the shut-down request through the protection setting, packed modules left
// alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/text/utf.h"
#include "platform/power.h"
#include "platform/registry_store.h"

namespace rvk::engine {
namespace {

namespace fs = std::filesystem;

// Requests a stop of the run at its `stopAt`-th pumping (never when 0), as a closed last window or a host's stop
// would; counts the pumpings.
class StoppingPump final : public EventPump {
 public:
  StoppingPump(int stopAt, bool canDeliver) : stopAt_(stopAt), canDeliver_(canDeliver) {}
  void ProcessPendingEvents() override {
    if (++calls == stopAt_ && engine) engine->RequestStop();
  }
  bool CanDeliverEvents() const override { return canDeliver_; }

  Engine* engine = nullptr;
  int calls = 0;

 private:
  int stopAt_;
  bool canDeliver_;
};

struct StoppableConsole {
  StoppableConsole(int stopAt, bool canDeliver) : pump(stopAt, canDeliver) { pump.engine = &engine; }
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  StoppingPump pump;
  Engine engine{dialogs, pump};
};

// Each program would run forever (or for an hour) unless the stop ends it; the run pumps once before its first
// statement, so a stop at the second pumping arrives inside the waiting or looping command.
TEST(StopWhileWaitingTest, StopsEndWaitsAndEndlessLoops) {
  const struct {
    const char16_t* program;
    int stopAt;
    bool canDeliver;
    const char* output;
    int pumpings;
  } cases[] = {
      {u"「前」と表示\r\n待機\r\n「後」と表示", 3, true, "前\n", 3},
      {u"「前」と表示\r\n待機\r\n「後」と表示", 0, false, "前\n後\n", 2},  // nothing can send events
      {u"3600を待て\r\n「後」と表示", 2, true, "", 2},
      {u"休憩\r\n「後」と表示", 2, true, "", 2},  // a stop that arrives while yielding ends the program
      {u"永遠に「「回」と表示」を繰り返す\r\n「後」と表示", 4, true, "回\n回\n回\n", 4},
      {u"永遠に繰り返す\r\n  「回」と表示\r\n繰り返し終わり\r\n「後」と表示", 3, true, "回\n回\n", 3},
      // A counter that starts above its end value, or that the body moves past it, ends after that pass.
      {u"Ｉに5から1まで「Ｉを表示」を繰り返す\r\nＩを表示", 4, true, "5\n6\n", 2},
      {u"Ｉに1から2まで繰り返す\r\n  Ｉは、Ｉ＋5\r\n  Ｉを表示\r\n繰り返し終わり", 3, true, "6\n", 2},
      // Counted loops do not pump: they end by their count.
      {u"3回「「回」と表示」を繰り返す\r\n「後」と表示", 0, true, "回\n回\n回\n後\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.program));
    StoppableConsole console(c.stopAt, c.canDeliver);
    console.engine.Run(c.program, u"t.rvk", false);
    EXPECT_EQ(console.out.str(), c.output);
    EXPECT_EQ(console.err.str(), "");
    EXPECT_EQ(console.pump.calls, c.pumpings);
  }
}

// A host may run statements before any program has run: there are no units yet, and nothing may reach past them.
TEST(StatementsBeforeAnyProgramTest, FlowCommandsFindNoLinesButWork) {
  StoppableConsole console(0, false);
  for (const char16_t* statement : {u"3回繰り返す", u"＊どこへ飛ぶ", u"「「文」と表示」を日本語処理",
                                    u"2回「「回」と表示」を繰り返す", u"「＊先へ飛ぶ」を日本語処理"}) {
    console.engine.RunComnd(statement);
  }
  EXPECT_EQ(console.out.str(), "文\n回\n回\n");
  EXPECT_NE(console.err.str().find("＊どこ：というラベルが見つかりません。"), std::string::npos);
  EXPECT_NE(console.err.str().find("＊先：というラベルが見つかりません。"), std::string::npos);
}

// An engine whose registry store and files live in a temporary folder and whose power backend records.
class ShutdownTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvk-control-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    if (const char* old = std::getenv("RVKRUN_REGISTRY")) oldRegistry_ = old;
    setenv("RVKRUN_REGISTRY", (dir_ / "registry.reg").c_str(), 1);
  }
  void TearDown() override {
    oldRegistry_ ? setenv("RVKRUN_REGISTRY", oldRegistry_->c_str(), 1) : unsetenv("RVKRUN_REGISTRY");
    fs::remove_all(dir_);
  }

  struct Console {
    explicit Console(const std::string& answers) : in(answers) {}
    std::istringstream in;
    std::ostringstream out, err, recorded;
    ConsoleDialogs dialogs{in, out, err};
    HeadlessEventPump pump;
    platform::RecordingPowerControl power{recorded};
    Engine engine{dialogs, pump, EngineOptions{.power = &power}};
  };

  fs::path dir_;
  std::optional<std::string> oldRegistry_;
};

TEST_F(ShutdownTest, ShutsDownOnlyWhenTheProtectionAllows) {
  const struct {
    const char16_t* setting;  // the protection setting; "" for none
    const char* answers;
    bool shutDown;
  } cases[] = {
      {u"", "", true},
      {u"025", "", false},         // the system group refuses
      {u"115", "", true},          // the file group alone does not
      {u"045", "はい\n", true},     // ask first: yes
      {u"045", "いいえ\n", false},  // ask first: no
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.setting));
    if (*c.setting) {
      ASSERT_TRUE(platform::RegistryStore().WriteString(platform::kProtectionKey, platform::kProtectionValueName,
                                                        c.setting));
    } else {
      fs::remove(dir_ / "registry.reg");
    }
    Console console(c.answers);
    console.engine.Run(u"ウィンドウズを終了\r\n「後」と表示", u"t.rvk", false);
    const std::vector<platform::PowerRequest> expected =
        c.shutDown ? std::vector{platform::PowerRequest::kShutdown} : std::vector<platform::PowerRequest>{};
    EXPECT_EQ(console.power.Requests(), expected);
    EXPECT_EQ(console.recorded.str(), c.shutDown ? "power: shutdown\n" : "");
    EXPECT_EQ(console.err.str().find("エラー番号99:") != std::string::npos, !c.shutDown);
    // The program goes on either way: the session ends it, not the command.
    EXPECT_TRUE(console.out.str().ends_with("後\n"));
  }
}

TEST_F(ShutdownTest, OtherOperandsAndAnEngineWithoutBackendNeverShutDown) {
  Console console("");
  console.engine.Run(u"プログラムを終了\r\n「後」と表示", u"t.rvk", false);
  EXPECT_TRUE(console.power.Requests().empty());
  EXPECT_EQ(console.out.str(), "後\n");

  // An engine made without a backend refuses quietly: no test can reach the real one by forgetting it.
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine bare{dialogs, pump};
  std::string why;
  EXPECT_FALSE(bare.power().Request(platform::PowerRequest::kShutdown, &why));
  EXPECT_NE(why, "");
}

TEST_F(ShutdownTest, PackedModulesAreRefusedAndLeftAsTheyAre) {
  const fs::path packed = dir_ / "parts.RVX";
  const std::string bytes("\x01\x02packed\0bytes", 14);
  std::ofstream(packed, std::ios::binary) << bytes;
  for (const char16_t* command : {u"参照", u"実行"}) {
    SCOPED_TRACE(text::ToUtf8(command));
    Console console("");
    const Text path = text::FromUtf8(packed.string());
    console.engine.Run(u"「" + path + u"」を" + command + u"\r\n「後」と表示", u"t.rvk", false);
    EXPECT_NE(console.err.str().find("パックされたモジュール"), std::string::npos);
    EXPECT_EQ(console.out.str(), "後\n");
    std::ifstream in(packed, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, bytes);
  }
}

}  // namespace
}  // namespace rvk::engine
