// The protection setting: reading it, the questions and refusals of ConfirmProtected, and registry writes of a
// program, through a console engine and a registry store of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/safety.h"
#include "lang/text/utf.h"
#include "platform/registry_store.h"

namespace rvk::engine {
namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ReadProtectionSettingTest, ParityGroupsAndCheckDigit) {
  const struct {
    const char16_t* setting;
    const char* groups;  // the groups switched on, as digits
    bool intact;
  } cases[] = {
      {u"", "", true},
      {u"115", "1", true},
      {u"015", "1", false},
      {u"005", "0", true},
      {u"025", "2", true},
      {u"1145", "14", true},
      {u"0415", "14", false},
      {u"123456", "2345", true},  // 2+3+4+5 + (6-5) = 15
      {u"0", "", true},
      {u"1", "", false},          // too short for a check digit: the sum stays 0
      {u"00", "", false},         // 0 - 5 leaves -1, which matches no parity digit
      {u"x15", "1", false},       // a parity that is no digit counts as 0
      {u"x05", "0", true},
      {u"0a5", "0", true},        // a non-digit repeats the group before it, at first 0
      {u"13a5", "3", false},      // 3 + 3 = 6, even
      {u"03a5", "3", true},
      {u"10x", "0", false},       // a check character that is no digit adds nothing
      {u"1１5", "0", false},      // full-width digits are no digits
  };
  for (const auto& c : cases) {
    const ProtectionSetting setting = ReadProtectionSetting(c.setting);
    std::string groups;
    for (int g = 0; g < 10; ++g) {
      if (setting.groups[static_cast<size_t>(g)]) groups += static_cast<char>('0' + g);
    }
    EXPECT_EQ(groups, c.groups) << text::ToUtf8(c.setting);
    EXPECT_EQ(setting.intact, c.intact) << text::ToUtf8(c.setting);
  }
}

// A console engine whose registry store lives in a temporary folder.
class ProtectionTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvk-safety-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    if (const char* old = std::getenv("RVKRUN_REGISTRY")) oldRegistry_ = old;
    setenv("RVKRUN_REGISTRY", (dir_ / "registry.reg").c_str(), 1);
  }
  void TearDown() override {
    oldRegistry_ ? setenv("RVKRUN_REGISTRY", oldRegistry_->c_str(), 1) : unsetenv("RVKRUN_REGISTRY");
    fs::remove_all(dir_);
  }

  void StoreSetting(TextView setting) {
    ASSERT_TRUE(platform::RegistryStore().WriteString(platform::kProtectionKey, platform::kProtectionValueName,
                                                      setting));
  }

  struct Console {
    std::istringstream in;
    std::ostringstream out, err;
    ConsoleDialogs dialogs{in, out, err};
    HeadlessEventPump pump;
    Engine engine{dialogs, pump};
    Statement statement;

    explicit Console(const std::string& answers) : in(answers) {
      engine.Run(u"", u"t.rvk", false);
      // The command that asks: 「a.txt」へ保存, with its particle marked as the binder leaves it.
      statement.Text = Text(u"「a.txt」") + kMark + u"へ" + kMark + u"保存";
      engine.CurrentStatement = &statement;
    }
  };

  fs::path dir_;
  std::optional<std::string> oldRegistry_;
};

TEST_F(ProtectionTest, GroupsRefuseAskOrAllow) {
  const struct {
    const char16_t* setting;
    int group;
    const char* answers;
    bool allowed;
    bool asked;
  } cases[] = {
      {u"", 0, "", true, false},
      {u"", 3, "", true, false},
      {u"115", 1, "", false, false},
      {u"115", 0, "", true, false},
      {u"115", 2, "", true, false},
      {u"115", 3, "", true, false},
      {u"005", 0, "", false, false},
      {u"025", 2, "", false, false},
      {u"025", 3, "", false, false},   // native code is refused with the system group too
      {u"135", 3, "", false, false},
      {u"135", 2, "", true, false},
      {u"045", 1, "はい\n", true, true},
      {u"045", 1, "6\n", true, true},
      {u"045", 1, "いいえ\n", false, true},
      {u"045", 1, "", false, true},     // no answer at all is no
      {u"045", 3, "x\nはい\n", true, true},
      {u"1145", 1, "はい\n", false, true},  // asked even though refused anyway
      {u"1145", 0, "はい\n", true, true},
      {u"1745", 7, "はい\n", true, true},   // groups above 3 refuse nothing by themselves
      {u"155", 5, "", true, false},
  };
  for (const auto& c : cases) {
    StoreSetting(c.setting);
    Console console(c.answers);
    const std::string label = text::ToUtf8(c.setting) + " group " + std::to_string(c.group);
    EXPECT_EQ(console.engine.ConfirmProtected(c.group), c.allowed) << label;
    EXPECT_EQ(Count(console.err.str(), "この命令を実行しますか？"), c.asked ? 1u : 0u) << label;
    EXPECT_EQ(Count(console.err.str(), "エラー番号99:"), c.allowed ? 0u : 1u) << label;
    EXPECT_EQ(Count(console.err.str(), "保護機能の設定が壊れています。"), 0u) << label;
  }
}

TEST_F(ProtectionTest, TheQuestionAndTheRefusalNameTheStatement) {
  StoreSetting(u"1145");
  Console console("いいえ\n");
  EXPECT_FALSE(console.engine.ConfirmProtected(kFileGroup));
  // The question is a prompt: it goes to standard error, before the refusal.
  const std::string question =
      "システムに影響を及ぼす可能性がある命令を実行しようとしています。\n"
      "この命令を実行しますか？\n"
      "「a.txt」へ保存\n"
      "6: はい  7: いいえ\n";
  EXPECT_EQ(console.out.str(), "");
  EXPECT_EQ(console.err.str().rfind(question +
                                         "t.rvk:1: エラー番号99: 保護機能が有効です。現在の設定では、以下の命令を実行できません。 "
                                         "「a.txt」へ保存\n",
                                     0),
            0u)
      << console.err.str();
}

TEST_F(ProtectionTest, OutsideACommandTheLineBeingRunIsNamed) {
  StoreSetting(u"1145");
  Console console("はい\n");
  console.engine.Run(u"「前」と表示\r\n場所は、スタートアップフォルダ\r\n", u"t.rvk", false);
  console.engine.CurrentStatement = nullptr;
  console.engine.CurrentUnit = 0;
  console.engine.CurrentIndex = 1;
  EXPECT_FALSE(console.engine.ConfirmProtected(kFileGroup));
  EXPECT_EQ(Count(console.err.str(), "この命令を実行しますか？\n場所は、スタートアップフォルダ\n"), 1u) << console.err.str();
  EXPECT_EQ(Count(console.err.str(), "実行できません。 場所は、スタートアップフォルダ\n"), 1u) << console.err.str();
}

TEST_F(ProtectionTest, ADamagedSettingIsReportedOnceAndItsGroupsStillApply) {
  StoreSetting(u"015");
  Console console("");
  EXPECT_EQ(Count(console.err.str(), "保護機能の設定が壊れています。"), 1u);
  EXPECT_EQ(Count(console.err.str(), "エラー番号0:"), 1u);
  EXPECT_FALSE(console.engine.ConfirmProtected(kFileGroup));
  EXPECT_TRUE(console.engine.ConfirmProtected(kRegistryGroup));
}

// A store that cannot vouch for the setting refuses every protected group; a pipe put there never holds the run.
TEST_F(ProtectionTest, AStoreThatCannotBeReadRefusesEveryProtectedGroup) {
  const fs::path store = dir_ / "registry.reg";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a folder", [&] { fs::create_directories(store); }},
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(store.c_str(), 0600), 0); }},
      {"a link to a device", [&] { fs::create_symlink("/dev/zero", store); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(store);
    c.make();
    Console console("");
    EXPECT_EQ(Count(console.err.str(), "保護機能の設定を読めません。"), 1u) << console.err.str();
    for (int group : {kRegistryGroup, kFileGroup, kSystemGroup, kNativeCodeGroup}) {
      EXPECT_FALSE(console.engine.ConfirmProtected(group)) << group;
    }
  }
}

TEST_F(ProtectionTest, TheSettingIsReadOnlyByTheTopLevelRun) {
  StoreSetting(u"115");
  Console console("");
  StoreSetting(u"015");
  console.engine.Run(u"", u"nested.rvk", true);  // a nested run keeps the flags and reports nothing
  EXPECT_FALSE(console.engine.ConfirmProtected(kFileGroup));
  EXPECT_EQ(Count(console.err.str(), "保護機能の設定が壊れています。"), 0u);
  StoreSetting(u"");
  console.engine.Run(u"", u"t.rvk", false);
  EXPECT_TRUE(console.engine.ConfirmProtected(kFileGroup));
}

TEST_F(ProtectionTest, ProgramRegistryWritesAskTheRegistryGroup) {
  const TextView key = u"HKEY_CURRENT_USER\\Software\\Test";
  const struct {
    const char16_t* setting;
    const char* answers;
    bool written;
  } cases[] = {
      {u"", "", true},
      {u"115", "", true},
      {u"005", "", false},
      {u"045", "はい\n", true},
      {u"045", "いいえ\n", false},
  };
  for (const auto& c : cases) {
    StoreSetting(c.setting);
    ASSERT_TRUE(platform::RegistryStore().DeleteValue(key, u"v"));
    Console console(c.answers);
    std::string error;
    EXPECT_EQ(ProtectedRegistryWrite(console.engine, key, u"v", u"1", &error), c.written) << error;
    EXPECT_EQ(platform::RegistryStore().Read(key, u"v").has_value(), c.written) << text::ToUtf8(c.setting);
  }
}

TEST_F(ProtectionTest, AProgramCannotLiftItsOwnProtection) {
  StoreSetting(u"005");
  Console console("");
  EXPECT_FALSE(ProtectedRegistryWrite(console.engine, platform::kProtectionKey, platform::kProtectionValueName, u""));
  EXPECT_FALSE(ProtectedRegistryUpdate(console.engine, [](platform::RegistryData& data) {
    return data.RemoveKey(platform::kProtectionKey);
  }));
  EXPECT_EQ(platform::RegistryStore().Read(platform::kProtectionKey, platform::kProtectionValueName)->text, u"005");
  // Both refusals are reported; the terminal shows the same error once and counts it at the end.
  console.dialogs.ErrorLog().PrintSummary();
  EXPECT_EQ(Count(console.err.str(), "エラー番号99: 合わせて2回起きました。"), 1u) << console.err.str();
}

}  // namespace
}  // namespace rvk::engine
