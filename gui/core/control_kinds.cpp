/*
 * Gives each object kind the template of its hidden element 0 and the event groups it raises, and
 * uses those groups to filter generic event words. TemplateOf scans kTemplates row by row.
 * EventsOf answers windows from WindowEvents and every other kind from its template's bits, or 0
 * when the kind has no row. KindRaises looks an event word up in kGenericWords and tests that
 * word's group against those bits. A kind with no row other than windows therefore raises no
 * generic word, but it still passes every word that is not generic.
 */
#include "gui/core/control_kinds.h"

namespace rvk::gui {
namespace {

// Short names for the two groups that many rows below combine with others.
constexpr unsigned kMouse = kMouseEvents;
constexpr unsigned kFocus = kFocusEvents;

// One row per kind: the kind, and the template its element 0 is made from.
struct KindRow {
  ObjectKind kind;
  ControlTemplate design;
};

// Design places are the host window's, in pixels. Shapes and lines raise nothing.
constexpr KindRow kTemplates[] = {
    {ObjectKind::kButton, {ControlType::kButton, {8, 8, 65, 25}, u"ボタン", false, kFocus | kMouse}},
    {ObjectKind::kText,
     {ControlType::kTextBox, {80, 8, 65, 18}, u"", false,
      kClickOnRelease | kDoubleClick | kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kMultiLineText,
     {ControlType::kMultiLineText, {80, 32, 65, 57}, u"", false,
      kClickOnRelease | kDoubleClick | kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kPicture,
     {ControlType::kPicture, {8, 40, 65, 49}, u"", true,
      kClickOnRelease | kDoubleClick | kResizeEvent | kMouse | kDropEvent}},
    {ObjectKind::kImage,
     {ControlType::kImage, {152, 32, 73, 49}, u"", false, kClickOnRelease | kDoubleClick | kMouse | kDropEvent}},
    {ObjectKind::kLabel,
     {ControlType::kLabel, {8, 96, 65, 12}, u"ラベル", false, kClickOnRelease | kDoubleClick | kMouse}},
    {ObjectKind::kDropDownList, {ControlType::kDropDownList, {80, 112, 65, 20}, u"", false, kDoubleClick | kFocus}},
    {ObjectKind::kComboBox, {ControlType::kComboBox, {80, 136, 65, 20}, u"", false, kDoubleClick | kFocus | kOwnKeys}},
    {ObjectKind::kVScrollBar, {ControlType::kVScrollBar, {232, 32, 17, 65}, u"", false, kFocus}},
    {ObjectKind::kHScrollBar, {ControlType::kHScrollBar, {152, 88, 73, 17}, u"", false, kFocus}},
    {ObjectKind::kCheck, {ControlType::kCheck, {8, 112, 65, 17}, u"チェック", true, kFocus | kOwnKeys | kMouse}},
    {ObjectKind::kOption,
     {ControlType::kOption, {152, 8, 73, 17}, u"オプション", true, kDoubleClick | kFocus | kOwnKeys | kMouse}},
    {ObjectKind::kList,
     {ControlType::kList, {80, 91, 65, 18}, u"", false, kDoubleClick | kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kFrame,
     {ControlType::kFrame, {152, 136, 73, 33}, u"フレーム", false, kClickOnRelease | kDoubleClick | kMouse}},
    {ObjectKind::kShape, {ControlType::kShape, {256, 8, 17, 17}, u"", false, 0}},
    {ObjectKind::kLine, {ControlType::kLine, {280, 8, 0, 16}, u"", false, 0}},
    {ObjectKind::kFolderList, {ControlType::kFolderList, {256, 32, 49, 20}, u"", false, kFocus | kOwnKeys | kMouse}},
    {ObjectKind::kDriveList, {ControlType::kDriveList, {256, 56, 49, 20}, u"", false, kFocus}},
    {ObjectKind::kTimer, {ControlType::kTimer, {}, u"", false, 0}},
    // Turtles are image objects of 32 × 32 pixels; their clicks run クリック and ダブルクリック.
    {ObjectKind::kTurtle, {ControlType::kTurtle, {96, 160, 32, 32}, u"", false, kClickOnRelease | kDoubleClick}},
    // Made at run time. Views report their own clicks; docked bars take the width of their window.
    {ObjectKind::kListView,
     {ControlType::kListView, {8, 8, 161, 97}, u"", false, kDoubleClick | kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kTreeView,
     {ControlType::kTreeView, {8, 8, 161, 97}, u"", false, kDoubleClick | kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kToolbar, {ControlType::kToolbar, {0, 0, 312, 30}, u"", false, kMouse | kDropEvent}},
    {ObjectKind::kStatusBar, {ControlType::kStatusBar, {0, 190, 312, 23}, u"", false, 0}},
    {ObjectKind::kProgressBar, {ControlType::kProgressBar, {8, 8, 121, 17}, u"", false, 0}},
    {ObjectKind::kSlider,
     {ControlType::kSlider, {8, 8, 121, 33}, u"", false, kClickOnRelease | kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kTab, {ControlType::kTabStrip, {8, 8, 161, 121}, u"", false, kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kExtendedText,
     {ControlType::kExtendedText, {8, 8, 161, 97}, u"", false,
      kClickOnRelease | kDoubleClick | kFocus | kOwnKeys | kMouse | kDropEvent}},
    {ObjectKind::kGrid,
     {ControlType::kGrid, {8, 8, 161, 121}, u"", false, kDoubleClick | kFocus | kOwnKeys | kMouse | kDropEvent}},
    // The page takes the mouse and the keys itself.
    {ObjectKind::kBrowser, {ControlType::kBrowser, {8, 8, 241, 161}, u"", false, kFocus}},
};

// A generic event word and the one EventGroup bit an object must carry to raise it.
struct GenericWord {
  TextView word;
  unsigned group;
};

// Matching is exact, and をクリック is deliberately absent, so KindRaises never filters it. を左クリック and
// を右クリック belong to kMouseEvents, not kClickOnRelease; a turtle, for example, raises をクリック but not
// を左クリック.
constexpr GenericWord kGenericWords[] = {
    {u"でマウスのボタンを下げる", kMouseEvents}, {u"でマウスが動く", kMouseEvents},
    {u"を左クリック", kMouseEvents},             {u"を右クリック", kMouseEvents},
    {u"でマウスのボタンを上げる", kMouseEvents}, {u"に入る", kFocusEvents},
    {u"を離れる", kFocusEvents},                 {u"をダブルクリック", kDoubleClick},
    {u"の大きさが変わる", kResizeEvent},
};

}  // namespace

// The first row of the kind wins. Kinds without a row, windows among them, give none.
std::optional<ControlTemplate> TemplateOf(ObjectKind kind) {
  for (const KindRow& row : kTemplates) {
    if (row.kind == kind) return row.design;
  }
  return std::nullopt;
}

// Windows have no template row, so their groups are fixed here: no focus events and no own keys.
unsigned WindowEvents() { return kClickOnRelease | kDoubleClick | kResizeEvent | kMouseEvents | kDropEvent; }

// For example, kLabel gives kClickOnRelease | kDoubleClick | kMouseEvents, and a kind with no row
// gives 0.
unsigned EventsOf(ObjectKind kind) {
  if (kind == ObjectKind::kWindow) return WindowEvents();
  const std::optional<ControlTemplate> design = TemplateOf(kind);
  return design ? design->events : 0;
}

// The first matching word decides. For example, a drive list carries only kFocusEvents, so でマウスが動く
// gives false, に入る gives true, and a word not in the table gives true.
bool KindRaises(ObjectKind kind, TextView eventWord) {
  const unsigned events = EventsOf(kind);
  for (const GenericWord& generic : kGenericWords) {
    if (generic.word == eventWord) return (events & generic.group) != 0;
  }
  return true;
}

}  // namespace rvk::gui
