// The Qt backend of the object system: windows, timers and the controls' widgets (made by the control groups,
// gui/qt/qt_control_parts.h), their events, and the replay of --test-events scripts through QTest.
#pragma once

#include <QElapsedTimer>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

#include "gui/core/control_backend.h"

namespace rvk::gui {

class QtControlBackend final : public QObject, public ControlBackend {
  Q_OBJECT

 public:
  QtControlBackend();
  ~QtControlBackend() override;

  void SetEvents(ControlEvents* events) override { events_ = events; }
  ControlHandle CreateWindow() override;
  ControlHandle CreateControl(ControlHandle window, ControlType type) override;
  void Destroy(ControlHandle control) override;
  void SetText(ControlHandle control, const Text& text) override;
  Text GetText(ControlHandle control) override;
  void SetGeometry(ControlHandle control, const Geometry& geometry) override;
  Geometry GetGeometry(ControlHandle control) override;
  Geometry ClientArea(ControlHandle window) override;
  void SetClientSize(ControlHandle window, int width, int height) override;
  void SetVisible(ControlHandle control, bool visible) override;
  bool IsVisible(ControlHandle control) override;
  void SetEnabled(ControlHandle control, bool enabled) override;
  bool IsEnabled(ControlHandle control) override;
  void SetColour(ControlHandle control, ColourRole role, ColourValue colour) override;
  ColourValue GetColour(ControlHandle control, ColourRole role) override;
  void SetToolTip(ControlHandle control, const Text& tip) override;
  Text GetToolTip(ControlHandle control) override;
  void SetReadOnly(ControlHandle control, bool readOnly) override;
  bool IsReadOnly(ControlHandle control) override;
  void SetTimer(ControlHandle timer, int intervalMs, bool enabled) override;
  void RaiseWindow(ControlHandle window) override;
  // Window kinds, topmost and modal windows (qt_window_styles.cpp).
  void SetWindowStyle(ControlHandle window, int style) override;
  void SetStaysOnTop(ControlHandle window, bool onTop) override;
  void SetModal(ControlHandle window, bool modal) override;
  // Window state, opacity, icon and frame parts (qt_window_frame.cpp).
  void SetWindowState(ControlHandle window, int state) override;
  int WindowState(ControlHandle window) override;
  void SetOpacity(ControlHandle window, int alpha) override;
  int Opacity(ControlHandle window) override;
  bool SetWindowIcon(ControlHandle window, const Text& file, int index) override;
  void SetFrameFlag(ControlHandle window, WindowFrameFlag flag, bool on) override;
  bool FrameFlag(ControlHandle window, WindowFrameFlag flag) override;
  bool UserCanMove(ControlHandle window) override;
  bool SetAttribute(ControlHandle control, Attribute attribute, int value) override;
  std::optional<int> GetAttribute(ControlHandle control, Attribute attribute) override;
  bool SetTextAttribute(ControlHandle control, TextAttribute attribute, const Text& value) override;
  std::optional<Text> GetTextAttribute(ControlHandle control, TextAttribute attribute) override;
  std::vector<Text> Items(ControlHandle control) override;
  void SetItems(ControlHandle control, const std::vector<Text>& items) override;
  void AddItem(ControlHandle control, const Text& item) override;
  void RemoveItem(ControlHandle control, int index) override;
  void SetItemSelected(ControlHandle control, int index, bool selected) override;
  void SetContainer(ControlHandle control, ControlHandle container, int x, int y) override;
  uint64_t NativeWindow(ControlHandle control) override;
  ControlHandle Container(ControlHandle control) override;
  void Stack(ControlHandle control, bool toFront) override;
  void Focus(ControlHandle control) override;
  ControlHandle FocusedControl() override;
  ControlHandle ActiveWindow() override;
  void Repaint(ControlHandle control) override;
  void SetTopmost(ControlHandle window, bool topmost) override;
  bool StartMove(ControlHandle window) override;
  void Undo(ControlHandle control) override;
  void CursorPosition(int& x, int& y) override;
  bool OpenFind(ControlHandle textBox, const Text& find, const Text& replace, bool replacing) override;
  bool FindOpen() override;
  void SetClipboardText(const Text& text) override;
  Text ClipboardText() override;
  ViewOutcome SetViewProperty(ControlHandle control, const ViewRequest& request, Text& detail) override;
  ViewOutcome GetViewProperty(ControlHandle control, const ViewRequest& request, Text& result, Text& detail) override;
  ViewOutcome AddViewItem(ControlHandle control, const Text& path, const Text& item, const Text& picture,
                          const Text& role, Text& detail) override;
  bool AddViewItems(ControlHandle control, const Text& path, const Text& list, const Text& picture) override;
  bool RemoveViewItem(ControlHandle control, int n) override;
  bool InsertText(ControlHandle control, const Text& text) override;
  bool BrowserCommand(ControlHandle control, BrowserAction action) override;
  // Menus (qt_menus.cpp).
  MenuHandle AddMenu(ControlHandle window, MenuHandle parent, const Text& caption) override;
  MenuHandle AddMenuItem(ControlHandle window, MenuHandle parent, const Text& caption, int command) override;
  void SetMenuState(MenuHandle entry, MenuState state, bool on) override;
  void SetMenuText(MenuHandle entry, const Text& caption) override;
  void PopUpMenu(ControlHandle window, MenuHandle menu, std::optional<std::pair<int, int>> at) override;
  bool CanDeliverEvents() override;
  void ScheduleTestEvents(std::vector<TestEvent> events) override;
  media::DrawingBackend* Drawing() override;

  // For tests: the widget (or timer) behind a handle.
  QObject* ObjectOf(ControlHandle control) const;
  // The widget of a control or window, for drawing it on paper or showing a video in it; null when it is gone.
  QWidget* WidgetForPrinting(ControlHandle control) { return WidgetOf(control); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QObject> object;
    ControlType type = ControlType::kWindow;
    ControlHandle window = 0;
    std::map<ColourRole, ColourValue> colours;  // what the program set, read back exactly
  };
  Entry* Find(ControlHandle control);
  QWidget* WidgetOf(ControlHandle control);
  ControlHandle HandleOf(QObject* object) const;
  void Raise(ControlHandle control, const char16_t* eventWord);
  void FireTestEvent(const TestEvent& event);
  // The window's menu bar, made when `create` and there is none.
  static QMenuBar* MenuBarOf(QWidget* window, bool create);
  MenuHandle Remember(QObject* entry);
  QObject* MenuEntry(MenuHandle entry);
  // A test event's menu path (ファイル/開く): chosen in the open pop-up of that menu, else through the window's bar.
  bool ChooseMenuItem(QWidget* window, const QString& path);
  // Resizes a window's client area; a fixed-size kind stays fixed at the new size.
  static void ResizeWindow(QWidget* window, int width, int height);

  ControlEvents* events_ = nullptr;
  std::map<ControlHandle, Entry> entries_;
  ControlHandle next_ = 1;
  int pendingTestEvents_ = 0;
  QPointer<QWidget> findDialog_;
  std::unique_ptr<media::DrawingBackend> drawing_;
  std::map<MenuHandle, QPointer<QObject>> menus_;
};

// The height of a window's menu bar, which its controls' coordinates start below; 0 for any other parent.
int MenuInset(const QWidget* parent);

}  // namespace rvk::gui
