// Menus of the object system: メニュー and サブメニュー lines, pop-up menus, the pseudo-object メニュー and item clicks.
#include "gui/core/menus.h"

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {

using engine::kInformationIcon;
using engine::kWarningIcon;

namespace {

// Trims the spaces at both ends and returns the result as an owned Text, so callers can index it
// and take substrings freely.
Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

// Submenu open and close marks are accepted in both the half-width and the full-width form.
bool IsOpen(char16_t c) { return c == u'>' || c == u'＞'; }
bool IsClose(char16_t c) { return c == u'<' || c == u'＜'; }

// Only the first character decides kClose, but every close mark on the line is counted, so "<<"
// and "<a<" both close two submenus. Only the exact text "-" is a separator. Anything else,
// including an empty line, becomes an item captioned as given.
MenuLine Classify(const Text& line) {
  MenuLine read;
  if (!line.empty() && IsClose(line[0])) {
    read.kind = MenuLine::kClose;
    for (char16_t c : line) read.closes += IsClose(c) ? 1 : 0;
  } else if (line == u"-") {
    read.kind = MenuLine::kSeparator;
  } else {
    read.caption = line;
  }
  return read;
}

Text YesNo(bool value) { return value ? Text(u"1") : Text(u"0"); }

}  // namespace

// Linear search in creation order that returns the first match, so with duplicate paths the
// earliest entry wins. The pointer points into the vector and goes stale when entries are
// appended.
MenuEntry* MenuInfo::ByPath(TextView treePath) {
  for (MenuEntry& entry : entries) {
    if (entry.treePath == treePath) return &entry;
  }
  return nullptr;
}

// Menus are skipped even though their command is 0. Item commands come from the entry count when
// the item is made, so within one window they stay distinct while entries are only appended.
MenuEntry* MenuInfo::ByCommand(int command) {
  for (MenuEntry& entry : entries) {
    if (!entry.isMenu && entry.command == command) return &entry;
  }
  return nullptr;
}

// Matches on text, the caption given when the menu was made, not on shown. A pop-up therefore
// still finds a menu after 名前 renames it.
MenuEntry* MenuInfo::MenuCaptioned(TextView caption) {
  for (MenuEntry& entry : entries) {
    if (entry.isMenu && entry.text == caption) return &entry;
  }
  return nullptr;
}

// The three cases are tried in order. If the written line starts with an open mark, only the rest
// is evaluated: ">「最近」" evaluates "「最近」". A written close mark is never evaluated. Otherwise the
// whole line is evaluated, and the value is checked for the marks.
MenuLine ReadMenuLine(TextView written, const std::function<Text(TextView)>& evaluate) {
  const Text line = Trim(written);
  if (!line.empty() && IsOpen(line[0])) {
    MenuLine read;
    read.kind = MenuLine::kOpenSubmenu;
    read.caption = evaluate(Trim(TextView(line).substr(1)));
    return read;
  }
  if (!line.empty() && IsClose(line[0])) return Classify(line);
  // サブメニュー「>最近のファイル」: the value carries the mark.
  const Text value = evaluate(line);
  if (!value.empty() && IsOpen(value[0])) {
    MenuLine read;
    read.kind = MenuLine::kOpenSubmenu;
    // The caption after a mark that came from the value is used as it is, without a second
    // evaluation.
    read.caption = Trim(TextView(value).substr(1));
    return read;
  }
  // A value of "-" or one starting with "<" also becomes a separator or a close.
  return Classify(value);
}

std::optional<MenuPropertyPath> SplitMenuPath(TextView text) {
  const Text trimmed = Trim(text);
  // Splits at the last の outside comment brackets: "ファイルの開くのチェック" gives the path "ファイルの開く" and the
  // property "チェック". Returns none when の is missing or comes first, or when either side is empty
  // after trimming.
  const size_t at = reader::FindLastOutside(trimmed, u"の", reader::kCommentPairs);
  if (at == Text::npos || at == 0) return std::nullopt;
  MenuPropertyPath split{Trim(TextView(trimmed).substr(0, at)), Trim(TextView(trimmed).substr(at + 1))};
  if (split.treePath.empty() || split.property.empty()) return std::nullopt;
  return split;
}

void PopUpMenuCommand(engine::Statement& statement, engine::ProgramContext& context) {
  Text at = u"で";
  BindParticles(statement, {&at});
  // The を-phrase is passed unevaluated; PopUp trims it and removes its brackets.
  context.Engine->Objects().PopUp(statement.Operand, at);
}

// --- The object system's side ------------------------------------------------------------------------------------

void ObjectSystem::StartMenu(TextView captionPhrase) {
  // Without a current window no menu is made.
  GuiObject* window = CurrentWindow();
  if (window == nullptr) return;
  const Text caption = engine_.EvaluatePhrase(captionPhrase);
  // Each window is counted once in windowsWithMenuBar_, which OnMenu uses to decide whether
  // unqualified procedures may answer.
  if (!window->hasMenuBar) {
    window->hasMenuBar = true;
    ++windowsWithMenuBar_;
  }
  // A parent of 0 puts the menu on the window's bar, whereas AddMenuLine passes the innermost open
  // menu.
  const MenuHandle menu = backend_->AddMenu(window->handle, 0, caption);
  // If the backend fails, neither the entries nor menuBuilder_ change, so later lines still go to
  // the menu started before.
  if (menu == 0) return;
  window->menus.entries.push_back({menu, true, 0, caption, caption, caption});
  // Starting a pull-down menu discards any submenus left open in the previous one.
  menuBuilder_ = {window->id, {menu}, {caption}};
  // The host window appears once the program puts something into it.
  if (window->isMain) backend_->SetVisible(window->handle, true);
}

void ObjectSystem::AddMenuLine(TextView written) {
  // Lines go to the last pull-down menu started, and are recorded in the window that holds it.
  GuiObject* window = Get(menuBuilder_.window);
  if (window == nullptr || menuBuilder_.handles.empty()) return;
  const MenuLine line = ReadMenuLine(written, [this](TextView phrase) { return engine_.EvaluatePhrase(phrase); });
  const ObjectId windowId = window->id;
  window = Get(windowId);  // evaluating may have run procedures that closed it
  if (window == nullptr) return;
  // Joins the captions of the open menus with the new caption. With captions ["ファイル", "最近"] and
  // "a.txt" the path is "ファイルの最近のa.txt".
  auto pathOf = [this](const Text& last) {
    Text path;
    for (const Text& caption : menuBuilder_.captions) path += caption + u"の";
    return path + last;
  };
  switch (line.kind) {
    case MenuLine::kOpenSubmenu: {
      const MenuHandle menu = backend_->AddMenu(window->handle, menuBuilder_.handles.back(), line.caption);
      if (menu == 0) return;
      window->menus.entries.push_back({menu, true, 0, line.caption, line.caption, pathOf(line.caption)});
      menuBuilder_.handles.push_back(menu);
      menuBuilder_.captions.push_back(line.caption);
      break;
    }
    case MenuLine::kClose:
      // The pull-down menu itself stays open: a < too many closes only the submenus there are.
      for (int i = 0; i < line.closes && menuBuilder_.handles.size() > 1; ++i) {
        menuBuilder_.handles.pop_back();
        menuBuilder_.captions.pop_back();
      }
      break;
    case MenuLine::kSeparator:
    case MenuLine::kItem: {
      const Text caption = line.kind == MenuLine::kSeparator ? Text(u"-") : line.caption;
      // The command is the index the new entry will take, which is how ByCommand finds it when
      // OnMenu reports a click.
      const int command = static_cast<int>(window->menus.entries.size());
      const MenuHandle item = backend_->AddMenuItem(window->handle, menuBuilder_.handles.back(), caption, command);
      if (item == 0) return;
      // Keeps the part before a tab: "開く\tCtrl+O" gives "開く". Without a tab, find returns npos and
      // the whole caption is kept. Separators are recorded too, with "-" at the end of their path.
      const Text text = caption.substr(0, caption.find(u'\t'));
      window->menus.entries.push_back({item, false, command, text, text, pathOf(text)});
      break;
    }
  }
}

void ObjectSystem::PopUp(TextView captionPhrase, TextView positionPhrase) {
  GuiObject* window = CurrentWindow();
  if (window == nullptr) return;
  // The caption is taken as written, only its brackets removed.
  Text caption = Trim(captionPhrase);
  // 「」 is removed only when both ends carry it, and the caption is never evaluated.
  if (caption.size() >= 2 && caption.front() == u'「' && caption.back() == u'」') {
    caption = caption.substr(1, caption.size() - 2);
  }
  // Submenus can be popped up as well as pull-down menus. An unknown caption reports 108.
  const MenuEntry* menu = window->menus.MenuCaptioned(caption);
  if (menu == nullptr) {
    engine_.ReportError(108, kInformationIcon, caption);
    return;
  }
  std::optional<std::pair<int, int>> at;
  // A position is only passed when a で-phrase was given. A missing y counts as 0, so "100" gives
  // (100, 0). With no position, nullopt leaves the placement to the backend.
  if (!Trim(positionPhrase).empty()) {
    const std::vector<Text> items = engine::SplitArguments(positionPhrase);
    auto coordinate = [&](size_t i) {
      return i < items.size() ? static_cast<int>(engine_.EvaluateNumber(items[i])) : 0;
    };
    at = std::make_pair(coordinate(0), coordinate(1));
  }
  backend_->PopUpMenu(window->handle, menu->handle, at);
}

std::optional<Text> ObjectSystem::MenuPropertyOf(TextView path) {
  const std::optional<PropertyPath> split = SplitPropertyPath(Trim(path));
  // Returns none unless the object part is メニュー and the program has no object of that name.
  if (!split || split->object != u"メニュー") return std::nullopt;
  // A program's own object of that name comes first.
  if (Lookup(split->object) != nullptr) return std::nullopt;
  return split->property;
}

MenuEntry* ObjectSystem::MenuEntryAt(const Text& pathAndProperty, Text& property) {
  const std::optional<MenuPropertyPath> split = SplitMenuPath(pathAndProperty);
  // Only a text without a usable の gets the message asking for an item.
  if (!split) {
    engine_.ReportErrorText(u"メニューの項目を指定してください。", 0, kInformationIcon);
    return nullptr;
  }
  GuiObject* window = CurrentWindow();
  MenuEntry* entry = window != nullptr ? window->menus.ByPath(split->treePath) : nullptr;
  if (entry == nullptr) {
    // An unknown path reports 108 only when the current window has a menu bar; otherwise it fails
    // silently. property is set only on success.
    if (window != nullptr && window->hasMenuBar) engine_.ReportError(108, kInformationIcon, split->treePath);
    return nullptr;
  }
  property = split->property;
  return entry;
}

void ObjectSystem::SetMenuProperty(const Text& pathAndProperty, TextView valuePhrase) {
  Text property;
  MenuEntry* entry = MenuEntryAt(pathAndProperty, property);
  if (entry == nullptr) return;
  // The handle and window id are saved because evaluating the value can rebuild the entries vector
  // and leave entry dangling.
  const MenuHandle handle = entry->handle;
  const ObjectId windowId = currentWindow_;
  const Text value = engine_.EvaluatePhrase(valuePhrase);
  // Evaluating may have run procedures that changed the menus; the entry is looked up again.
  GuiObject* window = Get(windowId);
  if (window == nullptr) return;
  entry = nullptr;
  // Entries are matched again by handle, and the last match wins.
  for (MenuEntry& candidate : window->menus.entries) {
    if (candidate.handle == handle) entry = &candidate;
  }
  if (entry == nullptr) return;
  // The three state properties use the value as a number, and any nonzero value turns them on. 名前
  // uses the value as text.
  const bool on = engine::ToNumber(value) != 0;
  if (property == u"チェック") {
    entry->check = on;
    backend_->SetMenuState(handle, MenuState::kChecked, on);
  } else if (property == u"有効") {
    entry->enable = on;
    backend_->SetMenuState(handle, MenuState::kEnabled, on);
  } else if (property == u"表示") {
    entry->visible = on;
    backend_->SetMenuState(handle, MenuState::kVisible, on);
  } else if (property == u"名前") {
    // The path keeps the first caption, so the entry's procedures keep their names.
    entry->shown = value;
    backend_->SetMenuText(handle, value);
  } else {
    // An unknown property is reported only after the value has already been evaluated.
    engine_.ReportError(102, kWarningIcon, property);
  }
}

Text ObjectSystem::GetMenuProperty(const Text& pathAndProperty) {
  Text property;
  const MenuEntry* entry = MenuEntryAt(pathAndProperty, property);
  // Every failure, including an unknown property, answers empty text.
  if (entry == nullptr) return {};
  if (property == u"チェック") return YesNo(entry->check);
  if (property == u"有効") return YesNo(entry->enable);
  if (property == u"表示") return YesNo(entry->visible);
  if (property == u"名前") return entry->shown;
  engine_.ReportError(102, kWarningIcon, property);
  return {};
}

void ObjectSystem::OnMenu(ControlHandle windowHandle, int command) {
  GuiObject* window = ByHandle(windowHandle);
  if (window == nullptr || engine_.StopPending()) return;
  const MenuEntry* entry = window->menus.ByCommand(command);
  if (entry == nullptr) return;
  // The event name is the tree path plus をクリック, for example "ファイルの開くをクリック"; other windows get
  // their tag in front.
  const Text bare = entry->treePath + u"をクリック";
  // The main window's procedures are named without a window, as its other events are.
  const Text qualified = window->isMain ? bare : window->tag + u"の" + bare;
  const ObjectId id = window->id;
  // For the main window the qualified and bare names are the same, so there is nothing to fall
  // back to.
  if (RunEvent(*window, {qualified}) || window->isMain) return;
  // A procedure without the window's name answers only while one window has a menu bar.
  window = Get(id);
  if (window == nullptr || windowsWithMenuBar_ != 1 || engine_.StopPending()) return;
  // If the fallback runs, the program is warned and shown the qualified name it should use.
  if (RunEvent(*window, {bare})) {
    engine_.ReportErrorText(u"メニューの手順には、必ずウィンドウ名をつけてください。\\n例:%1", 0, kWarningIcon,
                            qualified);
  }
}

}  // namespace rvk::gui
