// The GUI object system of one run: windows and controls by name, the pronouns その and この, properties and
// event procedures. Toolkit-free: widgets are reached through a ControlBackend that a BackendSource loads the
// first time a window or control is made, so a console program never loads the toolkit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "gui/core/control_backend.h"
#include "gui/core/object_names.h"
#include "gui/core/tray_icon.h"
#include "lang/text/text.h"

namespace rvk::engine {
class Engine;
}

namespace rvk::gui {

using ObjectId = uint64_t;  // 0 is no object

struct PropertyValue;

struct GuiObject {
  ObjectId id = 0;
  ObjectKind kind = ObjectKind::kWindow;
  Text kindWord;
  int number = 0;
  ControlHandle handle = 0;
  ObjectId window = 0;  // the window a control belongs to; 0 for windows
  // Windows.
  bool isMain = false;
  Text tag;         // registered name; empty for the main window
  Text windowType;  // kind word; empty for the main window
  std::map<Text, ObjectId> names;     // NameKey of a registered name -> control
  std::map<ObjectId, Text> reverse;   // control -> its first registered name
  std::map<Text, Text> prop;          // 種類, 初期状態 …
  // Controls.
  Text info;  // 情報
  int timerInterval = 0;
  bool timerEnabled = true;
};

class ObjectSystem final : public ControlEvents, public TrayEvents {
 public:
  ObjectSystem(engine::Engine& engine, BackendSource* source);
  ~ObjectSystem() override;

  // Whether any object was made in this run; property look-ups are skipped while none was.
  bool HasObjects() const { return !objects_.empty(); }
  // Reserved object names (special_objects.cpp): the main window (ウィンドウ０), which exists from the start of a
  // run, disk drives (ドライブＣ), and the objects of areas not built yet (選択ウィンドウ, メニュー, 呼び出し元).
  static bool IsReservedObjectName(TextView name);
  // Whether a property path's object part is a reserved name: its property is asked even before any object exists.
  static bool NamesReservedObject(TextView path);
  // The condition test "オブジェクト": whether a name denotes an existing object (which becomes その).
  bool ObjectExists(TextView name);
  // A new top-level run: every window is unloaded, the registries and pronouns are emptied and the tray icon
  // removed. The main window comes back when something needs it.
  void ResetObjects();
  // The end of a top-level run: the tray icon goes.
  void EndRun() { tray_.Remove(); }

  // Commands.
  void Make(TextView name, TextView alias, bool visible);  // 作れ, and 使う for a name that does not resolve
  void Use(TextView name, TextView alias);
  void Remove(TextView phrase);                             // 消せ
  void Close(TextView name);                                // 閉じる
  void KeepOpen() { keepOpen_ = true; }                     // 閉じない
  void About(TextView name);                                // ついて
  void EndAbout();                                          // ついて終わり
  // 表示 of a window: false when `text` is no window, so that it is displayed as a message.
  bool ShowWindow(TextView text, TextView how, TextView where);
  bool NamesWindow(TextView text);

  // Whole-object commands (gui/core/object_actions.cpp).
  void Stack(TextView name, bool toFront);        // 最前面, 最背面: the name is resolved quietly
  void FocusOn(TextView name);                    // 焦点
  void Redraw(TextView name);                     // 再描画
  void StartMoving(TextView name);                // 移動開始
  void KeepOnTop(TextView name, bool onTop);      // 常に手前, 常に手前にしない
  void ActivateTitled(const Text& title);         // アクティブ
  void PlaceControlsIn(TextView name);            // 場所は
  Text ContainerName();                           // 場所
  Text ActiveWindowTitle();                       // アクティブウィンドウの名前
  bool ScreenCursor(int& x, int& y);              // 画面のマウスの横 and 縦; false without a display
  void UndoIn(TextView name);                     // 元に戻す
  void CopyToClipboard(const Text& text);         // コピー without a destination
  Text PasteFromClipboard();                       // 貼り付け: the clipboard's text
  // 検索 on an object: a list box selects the first item that begins with `what`; false when `name` names
  // nothing this can search (the caller reports 105).
  bool SearchIn(TextView name, const Text& what);
  bool IsTextBoxNamed(TextView name);
  // Whether a name denotes an object that shows a picture: a window, a picture box or an image.
  bool ShowsPicture(TextView name);
  // 検索 and 置き換え on a text box: the find dialog opens on it and the statement waits until it is closed.
  // Another object is reported (105).
  void FindInTextBox(TextView name, const Text& find, const Text& replace, bool replacing);

  // 追加 of an item, or of a whole list (…の一覧), to a list or combo box; 挿入 of text at the caret of a text box
  // or a combo box with text entry (item_commands.cpp).
  void AddItems(TextView targetPhrase, TextView itemPhrase);
  void InsertText(TextView targetPhrase, TextView textPhrase);

  // Property access. A path that names no object is no property: the caller treats it as a variable.
  bool TrySetProperty(TextView path, TextView valuePhrase);
  bool TryGetProperty(TextView path, TextView argument, Text& result);
  // 変え: the を-phrase is the path; a path that names no object is reported (104).
  void ChangeProperty(TextView path, TextView valuePhrase);

  // The notification-area icon (tray_commands.cpp): タスクトレイに追加, 表示 of a balloon.
  void AddToTray();
  void ShowBalloon(TextView subject, TextView stylePhrase);
  const TrayIcon& Tray() const { return tray_; }

  // Event details.
  const Text& DroppedFiles() const { return droppedFiles_; }

  // ControlEvents.
  void OnEvent(ControlHandle control, TextView eventWord) override;
  void OnCloseRequest(ControlHandle window) override;
  void OnDrop(ControlHandle control, const std::vector<Text>& files) override;
  void OnKeyDown(ControlHandle control, const Text& keyName, bool modifier) override;
  void OnKeyUp(ControlHandle control, const Text& keyName, bool modifier) override;
  void OnKeyPress(ControlHandle control) override;
  void OnMouse(ControlHandle control, Mouse action, int button, int x, int y) override;
  void OnNotice(const Text& message, const Text& title) override;
  const Text& PressedButton() const { return pressedButton_; }
  int MouseX() const { return mouseX_; }
  int MouseY() const { return mouseY_; }
  const Text& PressedKey() const { return pressedKey_; }
  ControlHandle ResolveTestTarget(const Text& name) override;
  // TrayEvents: the icon's window comes to the front and raises its click events.
  void OnTrayClick(TrayClick click) override;

  // For tests: the object a name denotes, without reporting or changing その.
  const GuiObject* Peek(TextView name);

 private:
  struct Request;
  GuiObject* Get(ObjectId id);
  // The object a key event of `control` belongs to, with 押したキー set; null when there is none.
  GuiObject* KeyObject(ControlHandle control, const Text& keyName);
  // The backend, loaded on first need; without a display, reports that `need` needs one.
  ControlBackend* EnsureBackend(TextView need = u"ウィンドウを作る");
  // The backend when a display can be had, without reporting when it cannot.
  ControlBackend* QuietBackend();
  GuiObject* ByHandle(ControlHandle handle);
  GuiObject* MainWindow(bool create);
  GuiObject* CurrentWindow();
  // The object a name denotes, without reports. A name of the form window の object sets `owner` to that window.
  GuiObject* Lookup(TextView name, ObjectId* owner = nullptr);
  Text QuietNumberPart(TextView part);  // registries and window の object; no reserved names, no reports
  GuiObject* FindObject(TextView name, bool quiet);
  GuiObject* MakeWindow(const ParsedName& parsed, TextView alias, bool show);
  GuiObject* AddControl(const ParsedName& parsed, TextView alias, bool visible);
  void RegisterName(GuiObject& window, ObjectId object, TextView name);
  Text ObjectName(const GuiObject& object);
  void RemoveObject(GuiObject& object);
  void PlaceIn(GuiObject& control, GuiObject& container);
  // The object 追加 adds to: the に-phrase, a control of a window, or the object before の (item_commands.cpp).
  GuiObject* ItemTarget(TextView phrase);
  void AddItemTo(GuiObject& target, const Text& item);
  // The property of a drive, or of a reserved object this build does not make (which reports so); false when
  // the path names no such object. `valuePhrase` set: a write; else a read into `result`.
  bool ReservedObjectProperty(TextView path, const TextView* valuePhrase, Text* result);
  // For a name that found nothing: a reserved object that is no window or control reports that it cannot be used
  // as one here; false for any other name.
  bool ReportReservedObject(TextView name);
  // 折り返し of a text box (text_box_family.cpp).
  void SwitchTextBoxFamily(GuiObject& box, bool wrap);
  bool CloseWindow(GuiObject& window, bool byProgram);
  void DropObject(ObjectId id);
  void AfterWindowGone();
  // Runs the first procedure of `names` that exists, with `object` as この; true when one ran.
  bool RunEvent(GuiObject& object, const std::vector<Text>& names);
  // Raises one event word of an object, when it still exists; true when a procedure ran.
  bool Raise(ObjectId id, TextView eventWord);
  // The window's key events for a key going down or up.
  void WindowKeyDown(ObjectId windowId, const Text& keyName);
  void WindowKeyUp(ObjectId windowId, const Text& keyName);
  std::vector<Text> EventNames(GuiObject& object, TextView eventWord);
  std::optional<std::pair<GuiObject*, Text>> ResolvePath(TextView path);
  bool SetProperty(GuiObject& object, const Text& writtenName, const Text& property, TextView valuePhrase);
  bool GetProperty(GuiObject& object, const Text& property, Text& result, bool& unknown);
  // The properties only windows have (window_properties.cpp).
  static bool IsWindowProperty(TextView property);
  bool SetWindowProperty(GuiObject& window, const Text& property, const PropertyValue& value);
  Text GetWindowProperty(GuiObject& window, const Text& property);
  void ApplyWindowKind(GuiObject& window, int kind);
  void ApplyInitialState(GuiObject& window);  // as the window is shown
  void ReportNoDisplay(TextView need);
  // タスクトレイの説明 and タスクトレイのアイコン: the property of a path whose object is the tray icon.
  std::optional<Text> TrayProperty(TextView path);
  void SetTrayProperty(const Text& property, TextView valuePhrase);
  bool GetTrayProperty(const Text& property, Text& result);

  engine::Engine& engine_;
  BackendSource* source_;
  ControlBackend* backend_ = nullptr;
  bool backendTried_ = false;
  std::map<ObjectId, std::unique_ptr<GuiObject>> objects_;
  std::map<ControlHandle, ObjectId> byHandle_;
  std::map<Text, ObjectId> windows_;  // NameKey of a registered window name -> window
  ObjectId nextId_ = 1;
  ObjectId mainWindow_ = 0;
  ObjectId currentWindow_ = 0;
  ObjectId container_ = 0;  // 場所: where new controls go; 0 or a window means the current window
  ObjectId lastObject_ = 0;
  ObjectId subject_ = 0;
  ObjectId savedSubject_ = 0;
  bool keepOpen_ = false;
  int windowCount_ = 1;
  Text droppedFiles_;
  Text pressedKey_;
  Text pressedButton_;
  int mouseX_ = 0, mouseY_ = 0;
  std::set<ObjectId> movingWindows_;  // windows whose controls' でマウスが動く procedure is running
  Text writtenObject_;  // the object part of the last property path, as written (for messages)
  std::set<std::pair<ObjectId, Text>> runningEvents_;
  TrayIcon tray_;
};

}  // namespace rvk::gui
