// Control plug-ins on real widgets (offscreen): made in a box of the window, told the box and their name, and
// the box's own properties served by the object system.
#include "native/plugins.h"
#include "lang/text/utf.h"
#include "tests/gui/program_run.h"

namespace rvk::gui::testing {
namespace {

TEST(QtPlugins, AControlPlugInLivesInABoxOfItsWindow) {
  ProgramRun run;
  run.engine.Plugins = std::make_unique<native::PluginObjects>(run.engine);
  run.Program(u"「Gadget」を部品として「" RVK_TEST_PLUGIN "」から利用\n"
              u"部品1を作る\n"
              u"部品1の値は、7\n"
              u"部品1の位置と大きさは、「10,20,90,40」\n"
              u"「1」を部品1の足す\n"
              u"Ａは、部品1の値\n"
              u"Ｂは、部品1の記録\n");
  EXPECT_EQ(run.err.str(), "");
  EXPECT_EQ(*run.engine.FindVariable(u"Ａ"), u"8");
  const Text journal = *run.engine.FindVariable(u"Ｂ");
  // The box first (with the full name, window の name), then the name; a command is followed by a refresh, and a
  // property the plug-in does not know goes to the box.
  const size_t named = journal.find(u",set:オブジェクト名,named:");
  ASSERT_NE(named, Text::npos);
  const Text fullName = journal.substr(4, named - 4);
  EXPECT_TRUE(journal.starts_with(u"box:")) << text::ToUtf8(journal);
  EXPECT_TRUE(fullName.ends_with(u"の部品1")) << text::ToUtf8(fullName);
  EXPECT_TRUE(journal.substr(named).starts_with(u",set:オブジェクト名,named:" + fullName + u",set:値,plain:7"));
  EXPECT_NE(journal.find(u"set:位置と大きさ,command:足す,box:refresh"), Text::npos) << text::ToUtf8(journal);
  QWidget* box = run.Widget(u"部品1");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(10, 20, 90, 40));
}

TEST(QtPlugins, ALibraryClassMakesNoControl) {
  ProgramRun run;
  run.engine.Plugins = std::make_unique<native::PluginObjects>(run.engine);
  run.Program(u"「Counter」を数えとして「" RVK_TEST_PLUGIN "」から利用\n数え1を作る\n");
  EXPECT_NE(run.err.str().find("このプラグインは、コントロールタイプではありません。"), std::string::npos);
  EXPECT_EQ(run.Widget(u"数え1"), nullptr);
}

}  // namespace
}  // namespace rvk::gui::testing
