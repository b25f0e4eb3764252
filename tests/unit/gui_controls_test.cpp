// Toolkit-free pieces of the controls: the item lists a list's 一覧 takes, and the start-up file list.
#include <gtest/gtest.h>

#include "gui/core/control_properties.h"
#include "gui/core/object_commands.h"
#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

std::string U8(TextView text) { return text::ToUtf8(text); }

TEST(GuiControls, ListItemsFromAValue) {
  const struct {
    PropertyValue value;
    std::vector<std::string> items;
  } cases[] = {
      {{u"a,b,c", {}, 0, false}, {"a", "b", "c"}},
      {{u"a{**}b、c", {}, 0, false}, {"a,b", "c"}},             // escaped commas stay inside an item
      {{u"x,y\r\nz", {}, 0, false}, {"x,y", "z"}},              // lines win over commas
      {{u"一{*n}二\r\n三", {}, 0, false}, {"一\r\n二", "三"}},   // and are unescaped
      {{u"", {}, 0, false}, {""}},
      {{u"p,q", {u"1", u"2"}, 0, true}, {"1", "2"}},  // a written list gives its evaluated items
  };
  for (const auto& [value, expected] : cases) {
    std::vector<std::string> actual;
    for (const Text& item : ListItemsOf(value)) actual.push_back(U8(item));
    EXPECT_EQ(actual, expected) << U8(value.text);
  }
}

TEST(GuiControls, SelectedFilesSplitAtBlanksOutsideQuotes) {
  const std::pair<TextView, std::string> cases[] = {
      {u"a.txt \"b c.txt\"", "a.txt,b c.txt"},
      {u"  one   two  ", "one,two"},
      {u"\"x y\"z", "x yz"},
      {u"\"\" b", ",b"},  // an empty quoted argument is an item
      {u"", ""},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(U8(SelectedFiles(line)), expected) << U8(line);
}

}  // namespace
}  // namespace rvk::gui
