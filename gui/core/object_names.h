// Object names: kind words, number parts, name keys, property paths and the names of event procedures.
// Nothing here knows a toolkit or a running program; the number part is evaluated through a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "lang/text/text.h"

namespace rvk::gui {

enum class ObjectKind {
  kWindow, kButton, kText, kMultiLineText, kPicture, kImage, kLabel, kDropDownList, kComboBox, kVScrollBar,
  kHScrollBar, kCheck, kOption, kListView, kList, kFrame, kShape, kLine, kFolderList, kDriveList, kExtensionObject,
  kToolbar, kProgressBar, kTreeView, kStatusBar, kTab, kSlider, kExtendedText, kBrowser, kGrid, kTurtle, kTimer,
};

struct KindWord {
  TextView word;
  ObjectKind kind;
  int windowStyle = -1;  // 0..5 for the window kinds
};

// Window kinds first, then the control kinds in the order their words are tried (リストビュー before リスト).
std::span<const KindWord> KindWords();

// The kind word that `name` begins with, tried in table order; null when none.
const KindWord* MatchKind(TextView name);

// The key registries compare names by: full-width characters, Latin letters in one case. ボタン1, ボタン１ and
// ＢＵＴＴＯＮ all meet their other spellings.
Text NameKey(TextView name);

// The reserved name of the main window: ウィンドウ０ (or ウィンドウ0).
bool IsMainWindowName(TextView name);

// Full-width form of a name, as registered names are stored.
Text FullWidthName(TextView name);

struct ParsedName {
  const KindWord* kind = nullptr;  // null: no kind word
  int number = 0;                  // 16-bit; an empty or non-numeric part gives 0
  bool hasNumber = false;          // something followed the kind word
  Text canonical;                  // kind word and number (windows without a number: the kind word alone)
};

// `evaluate` gives the value of the number part as an expression; timers read their number part as a plain
// number and never call it.
ParsedName ParseName(TextView name, const std::function<Text(TextView)>& evaluate);

// Folds full-width letters and digits to ASCII, leaving kana and symbols alone: the second spelling tried for an
// event procedure, and how timer numbers are read.
Text HalfWidthAscii(TextView text);

// object の property: split at the first の (trimmed). None when there is no の or either side is empty.
struct PropertyPath {
  Text object;
  Text property;
};
std::optional<PropertyPath> SplitPropertyPath(TextView path);

// The procedure names an event of a control tries, in order. `windowName` is the window's registered name (empty
// for the main window), `windowKind` its kind word, `objectName` the control's registered name, `kind` its kind
// word, `number` its element number.
std::vector<Text> ControlEventNames(TextView windowName, TextView windowKind, TextView objectName, TextView kind,
                                    int number, TextView eventWord);
// A timer tries only W + タイマーn + event word.
std::vector<Text> TimerEventNames(TextView windowName, int number, TextView eventWord);
// A window tries its registered name, then its kind word (both empty for the main window: the bare event word).
std::vector<Text> WindowEventNames(TextView windowName, TextView windowKind, TextView eventWord);

// The language's name of a key: the Windows key code's character for 0-9 and A-Z, エンター, BackSpace, Tab, else the
// code in decimal; held modifiers are put in front, Shift innermost: コントロール＋シフト＋A.
Text KeyName(int keyCode, bool shift, bool ctrl, bool alt);

}  // namespace rvk::gui
