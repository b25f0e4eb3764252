// The reference: every registered name is described, look-ups find names and readings, and what --man prints.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lang/engine/reference.h"
#include "lang/engine/registry.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

TEST(ReferenceTest, EveryRegisteredNameHasADescription) {
  for (const std::string& problem : ReferenceProblems()) ADD_FAILURE() << problem;
  // Every key of every registry is reachable through the reference.
  const Registries& registries = Registries::Get();
  for (const Registry* registry : {&registries.Commands, &registries.Functions, &registries.Settings}) {
    for (const xxCmdData& entry : registry->Entries()) {
      EXPECT_FALSE(FindReference(entry.Name).empty()) << text::ToUtf8(entry.Name);
    }
  }
}

TEST(ReferenceTest, FindsNamesReadingsAndBothKinds) {
  const std::vector<const ReferenceEntry*> shown = FindReference(u"ひょうじ");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->names.front(), u"表示");
  // 入力 is a command (keys sent to a window) and a function (a line typed by the user).
  const std::vector<const ReferenceEntry*> input = FindReference(u"入力");
  ASSERT_EQ(input.size(), 2u);
  EXPECT_EQ(input[0]->kind, ReferenceKind::kCommand);
  EXPECT_EQ(input[1]->kind, ReferenceKind::kFunction);
  EXPECT_EQ(FindReference(u"ｓｉｎ").size(), 1u);  // letter case ignored: ＳＩＮ
  EXPECT_TRUE(FindReference(u"ほげ").empty());
}

TEST(ReferenceTest, NearestNamesForWhatIsNotFound) {
  const std::vector<Text> nearest = NearestReferenceNames(u"足す");
  ASSERT_FALSE(nearest.empty());
  EXPECT_EQ(nearest.front(), u"足せ");
  const std::vector<Text> containing = NearestReferenceNames(u"ファイル一", 3);
  EXPECT_NE(std::find(containing.begin(), containing.end(), u"ファイル一覧"), containing.end());
}

TEST(ReferenceTest, EntryShowsNamesParticlesDescriptionAndAvailability) {
  const ReferenceEntry* circle = FindReference(u"円").front();
  EXPECT_EQ(FormatReferenceEntry(*circle),
            "円（命令）\n"
            "  別名・読み: えん\n"
            "  助詞: で、から、して\n"
            "  引数の数: 2\n"
            "  円や楕円を描く。\n");  // drawing is built: no "not available" line
  const std::string display = FormatReferenceEntry(*FindReference(u"表示").front());
  EXPECT_NE(display.find("  例: 「こんにちは」と表示\n"), std::string::npos) << display;
  EXPECT_EQ(display.find("まだ使えません"), std::string::npos);
}

TEST(ReferenceTest, CheckedInMarkdownIsTheGeneratedOne) {
  std::ifstream file(RVK_SOURCE_DIR "/docs/reference.md", std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_TRUE(content.str() == ReferenceMarkdown())
      << "docs/reference.md is out of date: build/rvkrun --man > docs/reference.md";
}

}  // namespace
}  // namespace rvk::engine
