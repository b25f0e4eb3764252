// Menus: the entries a window's menu bar holds (pull-down menus, submenus, items), the line grammar of サブメニュー
// and the paths that name entries (ファイルの開く). Toolkit-free: the widgets are made through the ControlBackend.
#pragma once

#include <functional>
#include <vector>

#include "gui/core/control_backend.h"
#include "lang/engine/engine.h"
#include "lang/text/text.h"

namespace rvk::gui {

struct MenuEntry {
  MenuHandle handle = 0;
  bool isMenu = false;  // a pull-down menu or submenu; only items are chosen
  int command = 0;      // items: the number they report when chosen
  Text text;            // the caption (items: the part before a tab)
  Text shown;           // the caption on the screen, which 名前 changes
  Text treePath;        // captions from the pull-down menu down to the entry, joined by の
  bool check = false;
  bool enable = true;
  bool visible = true;
};

// A window's menu entries, in the order they were made.
struct MenuInfo {
  std::vector<MenuEntry> entries;
  MenuEntry* ByPath(TextView treePath);
  MenuEntry* ByCommand(int command);
  MenuEntry* MenuCaptioned(TextView caption);  // a pull-down menu or submenu by its caption
};

// One line of サブメニュー.
struct MenuLine {
  enum Kind { kOpenSubmenu, kClose, kSeparator, kItem } kind = kItem;
  Text caption;     // submenus and items
  int closes = 0;   // kClose: how many open submenus the line closes
};

// Reads a line: the written text, trimmed, when it begins with > or < (either width); otherwise its value, which may
// itself begin with them. "-" is a separator.
MenuLine ReadMenuLine(TextView written, const std::function<Text(TextView)>& evaluate);

// メニューの*path*の*property*: the path and property of the text after メニューの, split at its last の. None when
// there is no の (the caller reports that an item path is needed).
struct MenuPropertyPath {
  Text treePath;
  Text property;
};
std::optional<MenuPropertyPath> SplitMenuPath(TextView pathAndProperty);

// ポップアップメニュー: shows the pull-down menu whose caption is the を-phrase (its 「」 taken away, not evaluated) at
// the で-phrase's x,y, else at the pointer.
void PopUpMenuCommand(engine::Statement& statement, engine::ProgramContext& context);

}  // namespace rvk::gui
