// Binding call arguments to particles, positional splits, and verb resolution through the registries.
#include <gtest/gtest.h>

#include "lang/engine/binding.h"
#include "lang/engine/registry.h"
#include "lang/reader/statement_reader.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

std::string Join(const std::vector<Text>& parts) {
  std::string out;
  for (const Text& part : parts) out += "[" + text::ToUtf8(part) + "]";
  return out;
}

struct BindCase {
  const char16_t* function;
  const char16_t* argument;
  const char* expected;
};

TEST(BindCallArgumentsTest, ByParticleOrByPosition) {
  const BindCase cases[] = {
      // 質問 has を, で, として and a threshold of 2 marks: one particle binds by particle.
      {u"質問", u"「続けますか」を質問＋はいといいえで", "[「続けますか」][質問＋はいといいえ][]"},
      {u"質問", u"「続けますか」を", "[「続けますか」][][]"},
      {u"質問", u"「続けますか」、質問、「題」", "[「続けますか」][質問][「題」]"},
      {u"質問", u"「a,b」，「を」", "[「a,b」][「を」]"},
      // 左 has を, 文字だけ with a threshold of 2 marks.
      {u"左", u"「あいう」を2文字だけ", "[「あいう」][2]"},
      {u"左", u"「あいう」,2", "[「あいう」][2]"},
      {u"置き換え", u"Aから「x」を「y」へ", "[「x」][A][「y」]"},
      // "に" binds where the function lists "に" and counts as "へ" there.
      {u"パターン置き換え", u"Aから「x」を「y」に", "[「x」][A][「y」]"},
      // Particles inside brackets are not particles; a "、" after a particle goes.
      {u"探せ", u"（AからB）から、「を」を、1で", "[（AからB）][「を」][1]"},
  };
  for (const auto& c : cases) {
    const xxCmdData* entry = Registries::Get().Functions.Find(c.function);
    ASSERT_NE(entry, nullptr) << text::ToUtf8(c.function);
    EXPECT_EQ(Join(BindCallArguments(c.argument, *entry)), c.expected) << text::ToUtf8(c.argument);
  }
}

TEST(SplitTest, PositionalAndArgumentLists) {
  const std::pair<const char16_t*, const char*> positional[] = {
      {u"1,2", "[1][2]"},
      {u"1、2，3", "[1][2][3]"},
      {u"（1,2）,「a,b」", "[（1,2）][「a,b」]"},
      {u"「あ、い」、（う，え）", "[「あ、い」][（う，え）]"},  // separators inside brackets stay as written
      {u",a", "[,a]"},          // a comma at the very start separates nothing
      {u"a,,b", "[a][,b]"},     // nor one right after another comma
      {u"", "[]"},
  };
  for (const auto& [text, expected] : positional) EXPECT_EQ(Join(SplitPositional(text)), expected);

  // The comma-list reader cuts parts from the text as written.
  EXPECT_EQ(Join(SplitArguments(u"a、b,c")), "[a][b][c]");
  EXPECT_EQ(Join(SplitArguments(u"「a、b」、c")), "[「a、b」][c]");
  EXPECT_EQ(Join(SplitArguments(u"a,,b")), "[a][][b]");
}

TEST(VerbResolutionTest, ExactNameThenFirstRegisteredNameInside) {
  const Registry& commands = Registries::Get().Commands;
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"表示する", u"表示"},
      {u"ひょうじする", u"ひょうじ"},
      {u"追加保存して", u"追加保存"},
      {u"辞書保存する", u"辞書保存"},
      {u"強制終了して", u"終了"},  // 終了 is registered before 強制終了
      {u"閉じないで", u"閉じ"},
      {u"作る", u"作"},
  };
  for (const auto& [verb, name] : cases) {
    const xxCmdData* found = commands.FindInside(verb);
    ASSERT_NE(found, nullptr) << text::ToUtf8(verb);
    EXPECT_EQ(found->Name, name) << text::ToUtf8(verb);
  }
  EXPECT_EQ(commands.Find(u"強制終了")->Name, u"強制終了");
  EXPECT_EQ(commands.FindInside(u"知らない"), nullptr);
  // Reading rows bind the same particles as their main rows.
  EXPECT_EQ(commands.Find(u"えん")->Joshi, commands.Find(u"円")->Joshi);
}

TEST(RegistryTest, KeysIgnoreLetterCaseInBothWidths) {
  const Registry& functions = Registries::Get().Functions;
  EXPECT_NE(functions.Find(u"rvkのバージョン"), nullptr);
  EXPECT_NE(functions.Find(u"ｓｉｎ"), nullptr);
  EXPECT_EQ(FoldKey(u"AbＣｄ"), u"abｃｄ");
}

}  // namespace
}  // namespace rvk::engine

namespace rvk::engine {
namespace {

TEST(BindParticlesTest, AParticleInsideAMarkedOneIsNoParticle) {
  // The で of まで is part of まで: a filter's range and its で phrase bind together.
  Statement statement = reader::ClassifyLine(u"「0,0」から「10,10」までピクチャー2を4でモザイク",
                                             Registries::Get().Settings);
  Text upTo = u"まで", from = u"から", with = u"で";
  BindParticles(statement, {&upTo, &from, &with});
  EXPECT_EQ(Join({upTo, from, with, statement.Operand}), "[「10,10」][「0,0」][4][ピクチャー2]");
  // Without a で of its own, only まで is found (から, not asked for, stays in its phrase).
  Statement range = reader::ClassifyLine(u"「0,0」から「9,9」までピクチャー1を白黒", Registries::Get().Settings);
  Text upTo2 = u"まで", with2 = u"で";
  BindParticles(range, {&upTo2, &with2});
  EXPECT_EQ(Join({upTo2, with2, range.Operand}), "[「0,0」から「9,9」][][ピクチャー1]");
}

}  // namespace
}  // namespace rvk::engine
