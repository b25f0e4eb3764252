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

#include "gui/core/common_dialog.h"
#include "gui/core/control_backend.h"
#include "gui/core/menus.h"
#include "gui/core/object_names.h"
#include "gui/core/tray_icon.h"
#include "lang/text/text.h"
#include "media/picture_settings.h"
#include "media/turtle.h"

namespace rvk::engine {
class Engine;
struct Statement;
}

namespace rvk::media {
class DrawingBackend;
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
  // Windows and picture boxes: the current drawing point, in the surface's scale units, and the pen width.
  float currentX = 0, currentY = 0;
  int drawWidth = 1;
  Text pictureSource;  // 絵 as the program wrote it
  bool hasMenuBar = false;
  MenuInfo menus;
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
  // Reserved object names (reserved_objects.cpp): the main window (ウィンドウ０), which exists from the start of a
  // run, disk drives (ドライブＣ), the common dialog object (選択ウィンドウ), the menus of the current window
  // (メニュー), and the objects of areas not built yet (呼び出し元).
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

  // Property access. A path that names no object is no property: the caller treats it as a variable.
  bool TrySetProperty(TextView path, TextView valuePhrase);
  bool TryGetProperty(TextView path, TextView argument, Text& result);
  // 変え: the を-phrase is the path; a path that names no object is reported (104).
  void ChangeProperty(TextView path, TextView valuePhrase);

  // The common dialog object 選択ウィンドウ (common_dialog.cpp); it lives as long as this object system.
  CommonDialog& Dialog() { return dialog_; }

  // Menus (menus.cpp): メニュー and サブメニュー lines, ポップアップメニュー.
  void StartMenu(TextView captionPhrase);
  void AddMenuLine(TextView line);
  void PopUp(TextView captionPhrase, TextView positionPhrase);

  // Web browsers (browser_commands.cpp). A verb no command knows, addressed to a browser: 中止, 更新, 検索 and
  // ホーム act; false when `name` denotes no browser or the verb is none of these. 戻 and 進 go back and forward
  // in its history; false when `name` denotes no browser.
  bool OfferBrowserVerb(TextView name, TextView verb);
  bool MoveInBrowserHistory(TextView name, bool back);

  // 追加 of items to a list-like object, and 挿入 of text at the caret (item_commands.cpp).
  void AddCommand(engine::Statement& statement);
  void InsertCommand(engine::Statement& statement);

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
  void OnMenu(ControlHandle window, int command) override;
  const Text& PressedButton() const { return pressedButton_; }
  int MouseX() const { return mouseX_; }
  int MouseY() const { return mouseY_; }
  const Text& PressedKey() const { return pressedKey_; }
  ControlHandle ResolveTestTarget(const Text& name) override;
  // TrayEvents: the icon's window comes to the front and raises its click events.
  void OnTrayClick(TrayClick click) override;

  // For the host interface: the program's name of the object behind a handle ("" for none), and a window made
  // the current one (a handle that is no window changes nothing).
  Text NameOfHandle(ControlHandle handle);
  void MakeCurrentWindow(ControlHandle window);

  // For tests: the object a name denotes, without reporting or changing その.
  const GuiObject* Peek(TextView name);

  // Drawing (media/, gui/core/drawing_places.cpp): where drawing goes, the turtles and their shared state.
  // The drawing backend, loaded on first need; null after reporting that `need` needs a display.
  media::DrawingBackend* Drawing(TextView need);
  ControlBackend& Controls() { return *backend_; }  // once Drawing() or an object made the backend
  // The object a name denotes (104 when none, unless `quiet`); a window becomes the current one.
  GuiObject* Find(TextView name, bool quiet) { return FindObject(name, quiet); }
  GuiObject* Object(ObjectId id) { return Get(id); }
  GuiObject* WindowOf(GuiObject& object) { return object.kind == ObjectKind::kWindow ? &object : Get(object.window); }
  Text NameOf(const GuiObject& object) { return ObjectName(object); }
  // Where the turtle draws (場所): a window, picture box or frame; the current window when none was chosen.
  GuiObject* DrawingContainer();
  // The turtle the turtle commands move: the one last named, else turtle 0 of the current window.
  GuiObject* CurrentTurtle();
  media::TurtleState& Turtle() { return turtle_; }
  media::PictureSettings& Pictures() { return pictures_; }
  // The scale of a surface: pixels per unit of its current point.
  double PixelsPerUnit(GuiObject& surface);
  // Drawing on the main window brings it onto the screen, as putting a control into it does.
  void ShowDrawnWindow(GuiObject& surface);
  // The turtles' picture for the present heading, given to `turtle` (or to the current turtle).
  void ShowHeadingPicture(GuiObject* turtle = nullptr);
  // Every control made by the program in the current window, the last made first (クリア of オブジェクト).
  void RemoveMadeObjects();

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
  // A turtle found becomes the current one.
  GuiObject* Lookup(TextView name, ObjectId* owner = nullptr);
  GuiObject* LookupName(TextView name, ObjectId* owner);
  // A new window's drawing point at its centre and its turtle 0, which becomes the current turtle.
  void PrepareDrawing(GuiObject& window);
  void ResetDrawing();  // a new run: no drawing lock, the usual pointer
  Text QuietNumberPart(TextView part);  // registries and window の object; no reserved names, no reports
  GuiObject* FindObject(TextView name, bool quiet);
  GuiObject* MakeWindow(const ParsedName& parsed, TextView alias, bool show);
  GuiObject* AddControl(const ParsedName& parsed, TextView alias, bool visible);
  // A control plug-in (a registered plug-in name and a number) in a box of the current window; false when the
  // name is no such thing.
  bool MakePluginControl(const Text& name, TextView alias, bool visible);
  void RegisterName(GuiObject& window, ObjectId object, TextView name);
  Text ObjectName(const GuiObject& object);
  void RemoveObject(GuiObject& object);
  void PlaceIn(GuiObject& control, GuiObject& container);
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
  // A page asked for a window of its own: the program's procedure runs with the answer cleared, and when it
  // leaves the answer naming another browser, that browser opens the address.
  void BrowserWantsWindow(GuiObject& browser, const std::vector<Text>& names);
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
  // The view controls' own properties (view_properties.cpp): none when the control has no such property.
  static bool IsViewKind(ObjectKind kind);
  static bool ViewFirst(ObjectKind kind, const Text& property);
  std::optional<bool> SetViewProperty(GuiObject& object, const Text& writtenName, const Text& property,
                                      const PropertyValue& value);
  std::optional<bool> GetViewProperty(GuiObject& object, const Text& property, Text& result, bool& unknown);
  // 追加 and 挿入 (item_commands.cpp).
  bool AddItem(GuiObject& target, const Text& path, const Text& item, const Text& picture, const Text& role);
  void AddItems(GuiObject& target, const Text& path, const Text& list, const Text& picture);
  // The properties only windows have (window_properties.cpp).
  static bool IsWindowProperty(TextView property);
  bool SetWindowProperty(GuiObject& window, const Text& property, const PropertyValue& value);
  Text GetWindowProperty(GuiObject& window, const Text& property);
  // 絵, イメージ and 透明色 (picture_properties.cpp).
  static bool IsPictureProperty(TextView property);
  bool SetPictureProperty(GuiObject& object, const Text& writtenName, const Text& property,
                          const PropertyValue& value);
  Text GetPictureProperty(GuiObject& object, const Text& property);
  void ApplyWindowKind(GuiObject& window, int kind);
  void ApplyInitialState(GuiObject& window);  // as the window is shown
  void ReportNoDisplay(TextView need);
  // タスクトレイの説明 and タスクトレイのアイコン: the property of a path whose object is the tray icon.
  std::optional<Text> TrayProperty(TextView path);
  void SetTrayProperty(const Text& property, TextView valuePhrase);
  bool GetTrayProperty(const Text& property, Text& result);
  // 選択ウィンドウの*property*: the property, when the path's object is the common dialog object.
  std::optional<Text> DialogPropertyOf(TextView path);
  void SetDialogProperty(const Text& property, TextView valuePhrase);
  Text GetDialogProperty(const Text& property);
  void ReportNoDialogProperty(const Text& property);
  // メニューの*path*の*property*: the text after メニューの, when the path's object is the pseudo-object メニュー.
  std::optional<Text> MenuPropertyOf(TextView path);
  MenuEntry* MenuEntryAt(const Text& pathAndProperty, Text& property);
  void SetMenuProperty(const Text& pathAndProperty, TextView valuePhrase);
  Text GetMenuProperty(const Text& pathAndProperty);

  engine::Engine& engine_;
  BackendSource* source_;
  ControlBackend* backend_ = nullptr;
  bool backendTried_ = false;
  bool noDisplayReported_ = false;
  std::map<ObjectId, std::unique_ptr<GuiObject>> objects_;
  std::map<ControlHandle, ObjectId> byHandle_;
  std::map<Text, ObjectId> windows_;  // NameKey of a registered window name -> window
  ObjectId nextId_ = 1;
  ObjectId mainWindow_ = 0;
  ObjectId currentWindow_ = 0;
  ObjectId container_ = 0;  // 場所: where new controls go; 0 or a window means the current window
  ObjectId lastObject_ = 0;
  ObjectId turtleObject_ = 0;
  media::TurtleState turtle_;
  media::PictureSettings pictures_;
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
  // The pull-down menu being built: its window, the open menus (the pull-down menu first) and their captions.
  struct MenuBuilder {
    ObjectId window = 0;
    std::vector<MenuHandle> handles;
    std::vector<Text> captions;
  } menuBuilder_;
  int windowsWithMenuBar_ = 0;
  CommonDialog dialog_;
};

}  // namespace rvk::gui
