// The narrow interface between the object system and a toolkit. The object system keeps names, registries,
// properties' value formats and event procedures; a backend only makes widgets, moves values in and out of them
// and reports what the user did. The Qt module implements it (gui/qt/qt_controls.h); tests may fake it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "gui/core/colour.h"
#include "lang/text/text.h"

namespace rvk::media {
class DrawingBackend;
}

namespace rvk::gui {

using ControlHandle = uint64_t;  // 0 is no control
using MenuHandle = uint64_t;     // a pull-down menu, submenu or item of a window's menu bar; 0 is none

class TrayBackend;

enum class ControlType {
  kWindow, kButton, kTextBox, kMultiLineText, kLabel, kTimer, kPicture, kImage, kDropDownList, kComboBox,
  kVScrollBar, kHScrollBar, kCheck, kOption, kList, kFrame, kShape, kLine, kFolderList, kDriveList,
  kTurtle,  // an image that takes no part in the tab order
  // Made at run time: the view controls, the extended text box and the browser.
  kListView, kTreeView, kToolbar, kStatusBar, kProgressBar, kSlider, kTabStrip, kGrid, kExtendedText, kBrowser,
};

// A value being set: the phrase evaluated (or as written when it is a comma list), the list's items each
// evaluated, and the number of the text.
struct PropertyValue {
  Text text;
  std::vector<Text> items;
  double number = 0;
  bool writtenList = false;  // the phrase was a comma list: `text` is as written, `items` are the values
};

// A property of a view control (list view, tree view, grid, toolbar …), which its widget answers itself. Item
// selectors in the name (2番目の, a key) are evaluated through `evaluate`.
struct ViewRequest {
  Text property;
  PropertyValue value;
  std::function<Text(TextView)> evaluate;
};

enum class ViewOutcome {
  kNotMine,         // the control has no property of that name
  kDone,
  kReadOnly,        // message 99, read-only
  kSetOnly,         // message 99, set-only
  kNoSuchItem,      // message 108 with the item selector in `detail`
  kNoSuchProperty,  // message 102 with the item property in `detail`
  kFailed,          // message 999 with the failure in `detail`
  kMessage,         // the control's own message: `detail` is the text, shown with number 90
  kDuplicate,       // message 99: `detail` is the text
};

// Values that only some kinds of control keep, moved as whole numbers: yes/no as 1/0, colours as ColourValue,
// choices as their position. A control without the attribute refuses it.
enum class Attribute {
  kCheckState,       // check boxes 0 clear, 1 checked, 2 grey; option buttons 0/1
  kValue, kMinimum, kMaximum, kLargeChange, kSmallChange,  // scroll bars
  kSelectedIndex,    // lists, combo boxes, folder and drive lists: from 0, -1 none
  kItemCount, kSorted, kMultiSelect,
  kShape, kBorderWidth, kBorderStyle, kBorderColour, kFillColour,  // shapes (fill colour also pictures)
  kAutoSize, kBorder, kAutoRedraw, kDrawMode, kDrawStyle, kScaleMode,  // pictures and labels (and windows)
  kClipControls,     // windows and pictures: set only
  kStretch,          // images
  kTransparent, kAlignment, kAccessKey, kWordWrap,  // labels
  kMaxLength, kSelectionStart, kSelectionLength, kImeMode,  // text boxes
  kDefaultButton, kCancelButton,  // buttons
  // Every control.
  kFontSize,         // hundredths of a point
  kBold, kItalic, kUnderline, kStrikeOut,
  kTabIndex, kTabStop,
  kStackOrder,       // set only: 0 to the front, 1 to the back
  kDropMode,         // 1 accepts dropped files, 0 refuses them
  kCursorShape,      // the cursor vocabulary's numbers; 99 a cursor file
  kDock,             // 0 none, 1 top, 2 bottom, 3 left, 4 right edge of the container
};

enum class TextAttribute { kSelectedText, kPasswordCharacter, kFolder, kDrive, kFontName, kCursorFile };

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

enum class ColourRole { kForeground, kBackground };

// Parts of a window's frame that a program switches on and off.
enum class WindowFrameFlag { kTaskbarButton, kMinimiseButton, kMaximiseButton, kSystemMenu };

enum class MenuState { kChecked, kEnabled, kVisible };

// What a program asks of a web browser beyond its properties (戻る, 進む and the verbs 中止, 更新, 検索, ホーム).
enum class BrowserAction { kBack, kForward, kStop, kReload, kSearch, kHome };

// One line of a --test-events script: at `atMs` milliseconds after the script was armed, do `action` on the
// object `target` (resolved by name when the time comes) with `argument`.
struct TestEvent {
  int64_t atMs = 0;
  Text action;  // click, dblclick, mouse, key, drop, close, focus, resize, select, scroll
  Text target;
  Text argument;
  int line = 0;
};

// What a backend tells the object system. Calls arrive on the GUI thread while the program lets events run.
class ControlEvents {
 public:
  virtual ~ControlEvents() = default;
  virtual void OnEvent(ControlHandle control, TextView eventWord) = 0;
  // The user asked to close a window. The object system runs its procedures and closes it (through
  // ControlBackend::Destroy) or keeps it; the backend itself never closes a window.
  virtual void OnCloseRequest(ControlHandle window) = 0;
  virtual void OnDrop(ControlHandle control, const std::vector<Text>& files) = 0;
  // A key went down in a control: `keyName` is the language's key name (A, エンター, コントロール＋S …) and
  // `modifier` whether Shift, Ctrl or Alt was held.
  virtual void OnKeyDown(ControlHandle control, const Text& keyName, bool modifier) = 0;
  virtual void OnKeyUp(ControlHandle control, const Text& keyName, bool modifier) = 0;
  // The key that went down typed a character (or Enter, Backspace, Tab, Esc) into a control.
  virtual void OnKeyPress(ControlHandle control) = 0;
  // A mouse button went down or up, or the pointer moved, over a control or a window; `button` 1 left, 2 right,
  // 4 middle (0 for a move without a button); x and y in the control's pixels.
  enum class Mouse { kDown, kUp, kMove };
  virtual void OnMouse(ControlHandle control, Mouse action, int button, int x, int y) = 0;
  // A message for the user from a dialog of the backend (the find dialog's "nothing more found").
  virtual void OnNotice(const Text& message, const Text& title) = 0;
  // For test events: the control that a name denotes now, or 0.
  virtual ControlHandle ResolveTestTarget(const Text& name) = 0;
  // An item of a window's menu (its bar or a pop-up of it) was chosen; `command` is the number it was added with.
  virtual void OnMenu(ControlHandle window, int command) { (void)window, (void)command; }
};

class ControlBackend {
 public:
  virtual ~ControlBackend() = default;
  virtual void SetEvents(ControlEvents* events) = 0;

  // A new window, hidden, at the design size.
  virtual ControlHandle CreateWindow() = 0;
  // A new control of `window`, hidden (timers stopped).
  virtual ControlHandle CreateControl(ControlHandle window, ControlType type) = 0;
  // Hides and removes a control or a window with its controls. Safe inside that control's own event.
  virtual void Destroy(ControlHandle control) = 0;

  virtual void SetText(ControlHandle control, const Text& text) = 0;  // window title, caption or text
  virtual Text GetText(ControlHandle control) = 0;
  // Controls: in their window's client area. Windows: the outer frame on the screen.
  virtual void SetGeometry(ControlHandle control, const Geometry& geometry) = 0;
  virtual Geometry GetGeometry(ControlHandle control) = 0;
  // The client area of a window: width and height (x and y are 0).
  virtual Geometry ClientArea(ControlHandle window) = 0;
  virtual void SetClientSize(ControlHandle window, int width, int height) = 0;
  virtual void SetVisible(ControlHandle control, bool visible) = 0;
  virtual bool IsVisible(ControlHandle control) = 0;
  virtual void SetEnabled(ControlHandle control, bool enabled) = 0;
  virtual bool IsEnabled(ControlHandle control) = 0;
  virtual void SetColour(ControlHandle control, ColourRole role, ColourValue colour) = 0;
  virtual ColourValue GetColour(ControlHandle control, ColourRole role) = 0;
  virtual void SetToolTip(ControlHandle control, const Text& tip) = 0;
  virtual Text GetToolTip(ControlHandle control) = 0;
  virtual void SetReadOnly(ControlHandle control, bool readOnly) = 0;
  virtual bool IsReadOnly(ControlHandle control) = 0;
  // Timers: interval in milliseconds; a timer runs when it is enabled and its interval is above 0.
  virtual void SetTimer(ControlHandle timer, int intervalMs, bool enabled) = 0;
  virtual void RaiseWindow(ControlHandle window) = 0;
  // Windows: the look of a window kind (0 ordinary, 1 fixed, 2 borderless, 3 tool, 4 fixed tool, 5 full screen),
  // staying above other windows, and blocking the program's other windows while it is shown modally.
  virtual void SetWindowStyle(ControlHandle window, int style) = 0;
  virtual void SetStaysOnTop(ControlHandle window, bool onTop) = 0;
  virtual void SetModal(ControlHandle window, bool modal) = 0;
  // Windows: 0 normal, 1 minimised, 2 maximised.
  virtual void SetWindowState(ControlHandle window, int state) = 0;
  virtual int WindowState(ControlHandle window) = 0;
  // Windows: opacity from 0 (invisible) to 255 (opaque).
  virtual void SetOpacity(ControlHandle window, int alpha) = 0;
  virtual int Opacity(ControlHandle window) = 0;
  // Windows: icon `index` of an icon or picture file becomes the window's icon; an empty file removes it. False,
  // leaving the icon as it was, when the file holds no such icon.
  virtual bool SetWindowIcon(ControlHandle window, const Text& file, int index) = 0;
  // Windows: frame parts; their look is up to the window system, the value is kept all the same. Without a system
  // menu a window has no caption buttons.
  virtual void SetFrameFlag(ControlHandle window, WindowFrameFlag flag, bool on) = 0;
  virtual bool FrameFlag(ControlHandle window, WindowFrameFlag flag) = 0;
  // Windows: whether the user can drag the window to another place.
  virtual bool UserCanMove(ControlHandle window) = 0;

  // Kind-specific values; false or none when the control has no such attribute.
  virtual bool SetAttribute(ControlHandle control, Attribute attribute, int value) = 0;
  virtual std::optional<int> GetAttribute(ControlHandle control, Attribute attribute) = 0;
  virtual bool SetTextAttribute(ControlHandle control, TextAttribute attribute, const Text& value) = 0;
  virtual std::optional<Text> GetTextAttribute(ControlHandle control, TextAttribute attribute) = 0;
  // Items of list boxes and combo boxes.
  virtual std::vector<Text> Items(ControlHandle control) = 0;
  virtual void SetItems(ControlHandle control, const std::vector<Text>& items) = 0;
  virtual void AddItem(ControlHandle control, const Text& item) = 0;
  virtual void RemoveItem(ControlHandle control, int index) = 0;  // from 0; out of range does nothing
  virtual void SetItemSelected(ControlHandle control, int index, bool selected) = 0;

  // Whole-object commands.
  // Moves a control into a frame, a picture box or back onto its window, at x, y of the new container.
  virtual void SetContainer(ControlHandle control, ControlHandle container, int x, int y) = 0;
  virtual ControlHandle Container(ControlHandle control) = 0;
  // The window system's own window of a control (an X11 window id), made on request; 0 where there is none.
  virtual uint64_t NativeWindow(ControlHandle control) {
    (void)control;
    return 0;
  }
  virtual void Stack(ControlHandle control, bool toFront) = 0;  // 最前面, 最背面
  virtual void Focus(ControlHandle control) = 0;
  virtual ControlHandle FocusedControl() = 0;
  virtual ControlHandle ActiveWindow() = 0;  // of this program, or 0
  virtual void Repaint(ControlHandle control) = 0;
  virtual void SetTopmost(ControlHandle window, bool topmost) = 0;
  virtual bool StartMove(ControlHandle window) = 0;  // false when the window system cannot
  virtual void Undo(ControlHandle control) = 0;
  // The pointer on the screen, in pixels.
  virtual void CursorPosition(int& x, int& y) = 0;
  // Opens the modeless find dialog (with `replacing`, find and replace) on a text box; false when one is open
  // already. FindOpen says whether it still is.
  virtual bool OpenFind(ControlHandle textBox, const Text& find, const Text& replace, bool replacing) = 0;
  virtual bool FindOpen() = 0;
  virtual void SetClipboardText(const Text& text) = 0;
  virtual Text ClipboardText() = 0;

  // View controls: their own properties, and adding and removing items (追加, 消せ). A picture text names a
  // picture as LoadPictureSource reads it; `role` is the として-phrase as written.
  virtual ViewOutcome SetViewProperty(ControlHandle control, const ViewRequest& request, Text& detail) = 0;
  virtual ViewOutcome GetViewProperty(ControlHandle control, const ViewRequest& request, Text& result,
                                      Text& detail) = 0;
  // kNotMine when the control takes no items; kFailed or kDuplicate (message 99) with `detail` when the item
  // could not be added.
  virtual ViewOutcome AddViewItem(ControlHandle control, const Text& path, const Text& item, const Text& picture,
                                  const Text& role, Text& detail) = 0;
  // The の一覧 form: a whole list; false when the control has no list form of its own.
  virtual bool AddViewItems(ControlHandle control, const Text& path, const Text& list, const Text& picture) = 0;
  // Removes item n (views, tabs and panels count from 1); false when the control has no items.
  virtual bool RemoveViewItem(ControlHandle control, int n) = 0;
  // 挿入: text replaces the selection of a text control; false when the control is none.
  virtual bool InsertText(ControlHandle control, const Text& text) = 0;
  // Web browsers: false when the control is none.
  virtual bool BrowserCommand(ControlHandle control, BrowserAction action) {
    (void)control, (void)action;
    return false;
  }

  // Menus. A window's menu bar appears with its first pull-down menu (`parent` 0); `parent` may also be a menu
  // made before, which makes a submenu. Items report their `command` when chosen; the caption "-" makes a
  // separator; the text after a tab is shown at the right as the item's shortcut.
  virtual MenuHandle AddMenu(ControlHandle window, MenuHandle parent, const Text& caption) = 0;
  virtual MenuHandle AddMenuItem(ControlHandle window, MenuHandle parent, const Text& caption, int command) = 0;
  virtual void SetMenuState(MenuHandle entry, MenuState state, bool on) = 0;
  virtual void SetMenuText(MenuHandle entry, const Text& caption) = 0;
  // Shows a menu as a pop-up at x, y on the screen (the pointer when none) and returns once it has closed; the
  // chosen item has reported its command by then.
  virtual void PopUpMenu(ControlHandle window, MenuHandle menu, std::optional<std::pair<int, int>> at) = 0;

  // Whether anything can still raise an event: a visible window, a running timer or a pending test event.
  virtual bool CanDeliverEvents() = 0;
  virtual void ScheduleTestEvents(std::vector<TestEvent> events) = 0;

  // Drawing on windows and picture boxes, and pictures (media/drawing_backend.h); null: this backend cannot draw.
  virtual media::DrawingBackend* Drawing() { return nullptr; }
};

// Where the object system gets its backend: the first window or control loads the GUI module. Null when no
// display can be had; FailureReason says why.
class BackendSource {
 public:
  virtual ~BackendSource() = default;
  virtual ControlBackend* Backend() = 0;
  virtual Text FailureReason() = 0;
  // The test-event script given on the command line; handed out once.
  virtual std::vector<TestEvent> TakeTestEvents() { return {}; }
  // The notification-area icon (gui/core/tray_backend.h), once Backend() has loaded the module; null: none.
  virtual TrayBackend* Tray() { return nullptr; }
};

}  // namespace rvk::gui
