// The menu line grammar and the paths that name menu entries.
#include <gtest/gtest.h>

#include "gui/core/menus.h"
#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

std::string U8(TextView text) { return text::ToUtf8(text); }

// Quoted text loses its brackets, as evaluating it would; anything else is its own value.
Text Evaluate(TextView phrase) {
  if (phrase.size() >= 2 && phrase.front() == u'「' && phrase.back() == u'」') {
    return Text(phrase.substr(1, phrase.size() - 2));
  }
  return Text(phrase);
}

TEST(MenuLines, ReadAsWrittenOrByTheirValue) {
  struct Case {
    TextView line;
    MenuLine::Kind kind;
    TextView caption;
    int closes;
  } const cases[] = {
      {u"「開く」", MenuLine::kItem, u"開く", 0},
      {u"  「開く」 ", MenuLine::kItem, u"開く", 0},
      {u"「-」", MenuLine::kSeparator, u"", 0},
      {u"-", MenuLine::kSeparator, u"", 0},
      {u">「最近のファイル」", MenuLine::kOpenSubmenu, u"最近のファイル", 0},
      {u"＞「最近」", MenuLine::kOpenSubmenu, u"最近", 0},
      {u"「>最近のファイル」", MenuLine::kOpenSubmenu, u"最近のファイル", 0},
      {u"<", MenuLine::kClose, u"", 1},
      {u"<<", MenuLine::kClose, u"", 2},
      {u"「＜＜＜」", MenuLine::kClose, u"", 3},
      {u"「開く\tCtrl+O」", MenuLine::kItem, u"開く\tCtrl+O", 0},
      {u"「--」", MenuLine::kItem, u"--", 0},
  };
  for (const Case& c : cases) {
    const MenuLine read = ReadMenuLine(c.line, Evaluate);
    EXPECT_EQ(read.kind, c.kind) << U8(c.line);
    EXPECT_EQ(U8(read.caption), U8(c.caption)) << U8(c.line);
    EXPECT_EQ(read.closes, c.closes) << U8(c.line);
  }
}

TEST(MenuLines, PathsSplitAtTheLastNo) {
  struct Case {
    TextView text;
    TextView path;
    TextView property;
  } const cases[] = {
      {u"ファイルの開くのチェック", u"ファイルの開く", u"チェック"},
      {u"ファイルの最近のファイルの項目1の名前", u"ファイルの最近のファイルの項目1", u"名前"},
      {u"ファイルの有効", u"ファイル", u"有効"},
      {u"「a の b」の表示", u"「a の b」", u"表示"},
  };
  for (const Case& c : cases) {
    const std::optional<MenuPropertyPath> split = SplitMenuPath(c.text);
    ASSERT_TRUE(split) << U8(c.text);
    EXPECT_EQ(U8(split->treePath), U8(c.path));
    EXPECT_EQ(U8(split->property), U8(c.property));
  }
  EXPECT_FALSE(SplitMenuPath(u"チェック"));
  EXPECT_FALSE(SplitMenuPath(u"の名前"));
  EXPECT_FALSE(SplitMenuPath(u"ファイルの"));
}

TEST(MenuLines, EntriesAreFoundByPathCommandAndCaption) {
  MenuInfo info;
  info.entries.push_back({1, true, 0, u"ファイル", u"ファイル", u"ファイル"});
  info.entries.push_back({2, false, 1, u"開く", u"開く", u"ファイルの開く"});
  info.entries.push_back({3, true, 0, u"最近", u"最近", u"ファイルの最近"});
  info.entries.push_back({4, false, 3, u"ファイル", u"ファイル", u"ファイルの最近のファイル"});
  EXPECT_EQ(info.ByPath(u"ファイルの開く")->handle, 2u);
  EXPECT_EQ(info.ByPath(u"開く"), nullptr);
  EXPECT_EQ(info.ByCommand(3)->handle, 4u);
  EXPECT_EQ(info.ByCommand(0), nullptr);  // menus are never chosen
  EXPECT_EQ(info.MenuCaptioned(u"ファイル")->handle, 1u);  // an item of that caption is no menu
  EXPECT_EQ(info.MenuCaptioned(u"開く"), nullptr);
}

}  // namespace
}  // namespace rvk::gui
