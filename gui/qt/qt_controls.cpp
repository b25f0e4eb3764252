/*
 * Runs the control backend on Qt widgets. Each window, control and timer gets a handle from a
 * rising counter, kept in the entries map and also as the rvkHandle property on the object and its
 * input widgets. One event filter, installed on all of them, maps the property back to a handle
 * and turns Qt events into calls on the events_ sink. Attribute calls try the window's own
 * handling first, then the common attributes, then the widget's own. Test events wait on
 * single-shot timers and replay through QTest or hand-made Qt events; they are counted so
 * CanDeliverEvents keeps reporting work until they have fired.
 */
#include "gui/qt/qt_controls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QListWidget>
#include <QScrollBar>
#include <QWindow>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <iostream>

#include "gui/core/object_names.h"
#include "gui/qt/qt_common_attributes.h"
#include "gui/qt/qt_control_widget.h"
#include "gui/qt/qt_find_dialog.h"
#include "gui/qt/qt_host_window.h"
#include "media/qt/qt_drawing.h"
#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

// A system colour takes its low byte to a role of the application palette, with any byte not
// listed giving the window colour; any other value is split into red, green and blue.
QColor ToQColor(ColourValue colour) {
  if (IsSystemColour(colour)) {
    const QPalette palette = QApplication::palette();
    switch (colour & 0xFF) {
      case 0x0F: return palette.color(QPalette::Button);
      case 0x08: return palette.color(QPalette::WindowText);
      case 0x18: return palette.color(QPalette::ToolTipBase);
      case 0x02:
      case 0x0D: return palette.color(QPalette::Highlight);
      case 0x03: return palette.color(QPalette::Mid);
      default: return palette.color(QPalette::Window);
    }
  }
  return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Alpha is dropped, and a system colour comes back as plain RGB.
ColourValue FromQColor(const QColor& colour) { return MakeColour(colour.red(), colour.green(), colour.blue()); }

// Widgets that are not ControlWidgets use the plain window roles.
QPalette::ColorRole RoleFor(QObject* object, ColourRole role) {
  if (auto* own = dynamic_cast<ControlWidget*>(object)) return own->ColourRole(role);
  return role == ColourRole::kForeground ? QPalette::WindowText : QPalette::Window;
}

// Bit values 1, 2 and 4, so they can be combined for held buttons; any other button gives 0.
int ButtonNumber(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

// Left and middle held together give 1 | 4 = 5.
int ButtonsNumber(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

// An empty or unknown name means the left button.
Qt::MouseButton ButtonNamed(const QString& name) {
  if (name == QLatin1String("right")) return Qt::RightButton;
  if (name == QLatin1String("middle")) return Qt::MiddleButton;
  return Qt::LeftButton;
}

// "X,Y" of a test event; false when it is not two numbers.
bool ReadPair(const QString& text, int& first, int& second) {
  // Spaces around either number are trimmed, so "3, 4" reads. "3,4,5" fails, and on failure first
  // and second may still have been written.
  const QStringList parts = text.split(QLatin1Char(','));
  bool ok1 = false, ok2 = false;
  if (parts.size() != 2) return false;
  first = parts[0].trimmed().toInt(&ok1);
  second = parts[1].trimmed().toInt(&ok2);
  return ok1 && ok2;
}

// Where a mouse event for `control` at `at` goes: the viewport of a scrolling widget, else the control.
QWidget* MouseTarget(QWidget* control, QPoint& at) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
    // The point is given in the control's coordinates and is returned in the viewport's.
    at = area->viewport()->mapFrom(control, at);
    return area->viewport();
  }
  return control;
}

// The Windows key code of a Qt key, which the language's key names are made from; 0 for keys it has no name for.
int WindowsKeyCode(int key) {
  // Qt's codes for digits and capital letters are their ASCII values, the same as the Windows
  // codes.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  // F1 gives 112 and F12 gives 123.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
  }
}

// The design size of a new window: 4680 × 3195 twips at 15 twips a pixel.
constexpr int kWindowWidth = 312;
// 4680 / 15 = 312 and 3195 / 15 = 213.
constexpr int kWindowHeight = 213;

// Typed text: ASCII through QTest's key clicks; other characters as an input method commits them, which is how
// Japanese text reaches a widget, or, where the widget takes no input method, as key presses carrying the text.
void TypeText(QWidget* widget, const QString& text) {
  // Collects runs of characters at or above 0x80, so each run goes to the widget as one commit.
  QString pending;
  const auto commitPending = [&] {
    if (pending.isEmpty()) return;
    // Widgets that take an input method get the run as one committed string.
    if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
      QInputMethodEvent commit;
      commit.setCommitString(pending);
      QApplication::sendEvent(widget, &commit);
    } else {
      for (const QChar c : pending) {
        // Key_unknown carrying the text lets a widget insert the character without any key code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
      }
    }
    pending.clear();
  };
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) {
      pending += c;
      continue;
    }
    // Flushing before each ASCII character keeps the typed order. In "aéüb", 'a' is clicked, "éü"
    // is committed when 'b' arrives, and then 'b' is clicked.
    commitPending();
    QTest::keyClick(widget, c.toLatin1());
  }
  // Sends a run left over at the end of the text.
  commitPending();
}

}  // namespace

QtControlBackend::QtControlBackend() = default;

media::DrawingBackend* QtControlBackend::Drawing() {
  // Made on first use and owned by the backend; each later call returns the same object.
  if (!drawing_) drawing_ = std::make_unique<media::QtDrawingBackend>(*this);
  return drawing_.get();
}

QtControlBackend::~QtControlBackend() {
  // Windows have no parent; their controls and timers go with them.
  for (auto& [handle, entry] : entries_) {
    // Qt deletes a window's children with it, so only windows are deleted here. The null check
    // skips windows that are already gone.
    if (entry.type == ControlType::kWindow && !entry.object.isNull()) delete entry.object.data();
  }
}

QtControlBackend::Entry* QtControlBackend::Find(ControlHandle control) {
  const auto found = entries_.find(control);
  // An entry whose object Qt has already deleted counts as missing, though it stays in the map
  // until Destroy erases it.
  if (found == entries_.end() || found->second.object.isNull()) return nullptr;
  return &found->second;
}

QWidget* QtControlBackend::WidgetOf(ControlHandle control) {
  Entry* entry = Find(control);
  // Null for timers, since they are not widgets.
  return entry != nullptr ? qobject_cast<QWidget*>(entry->object.data()) : nullptr;
}

QObject* QtControlBackend::ObjectOf(ControlHandle control) const {
  const auto found = entries_.find(control);
  return found == entries_.end() ? nullptr : found->second.object.data();
}

// 0 for an object without the property, the same value CreateControl returns when a kind cannot be
// made.
ControlHandle QtControlBackend::HandleOf(QObject* object) const {
  const QVariant value = object->property("rvkHandle");
  return value.isValid() ? value.toULongLong() : 0;
}

void QtControlBackend::Raise(ControlHandle control, const char16_t* eventWord) {
  if (events_ != nullptr) events_->OnEvent(control, eventWord);
}

// The window is not deleted on close, so a close request leaves the decision to the object system
// through OnCloseRequest.
ControlHandle QtControlBackend::CreateWindow() {
  auto* window = new HostWindow;
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->resize(kWindowWidth, kWindowHeight);
  window->setAcceptDrops(true);
  // Mouse tracking lets moves without a button held be reported.
  window->setMouseTracking(true);
  window->installEventFilter(this);
  const ControlHandle handle = next_++;
  window->setProperty("rvkHandle", QVariant::fromValue<qulonglong>(handle));
  // A window belongs to no other window, so its window field is 0.
  entries_[handle] = Entry{window, ControlType::kWindow, 0, {}};
  return handle;
}

ControlHandle QtControlBackend::CreateControl(ControlHandle windowHandle, ControlType type) {
  QWidget* window = WidgetOf(windowHandle);
  const ControlHandle handle = next_++;
  QObject* object = nullptr;
  // A timer is parented to its window and goes with it. A window kind asked for here is made as a
  // timer too.
  if (type == ControlType::kTimer || type == ControlType::kWindow) {
    auto* timer = new QTimer(window);
    connect(timer, &QTimer::timeout, this, [this, handle] { Raise(handle, u"が時間になった"); });
    object = timer;
    type = ControlType::kTimer;
  } else {
    QWidget* widget = MakeControlWidget(type, window, [this, handle](const char16_t* word) { Raise(handle, word); });
    if (widget == nullptr) return 0;  // a kind whose module cannot be opened here
    widget->hide();
    // Every kind but the turtle takes the next tab place.
    if (type != ControlType::kTurtle) JoinTabOrder(*widget);
    std::vector<QWidget*> inputs{widget};
    if (auto* own = dynamic_cast<ControlWidget*>(widget)) {
      for (QWidget* inner : own->InputWidgets()) inputs.push_back(inner);
    }
    // Moves are reported without a button held, as the language's mouse-move event expects.
    for (QWidget* input : inputs) {
      input->setMouseTracking(true);
      // The same handle on inner widgets lets eventFilter report their mouse events for this
      // control.
      input->setProperty("rvkHandle", QVariant::fromValue<qulonglong>(handle));
      input->installEventFilter(this);
    }
    object = widget;
  }
  // Set here for timers, which take no part in the loop above.
  object->setProperty("rvkHandle", QVariant::fromValue<qulonglong>(handle));
  entries_[handle] = Entry{object, type, windowHandle, {}};
  return handle;
}

void QtControlBackend::Destroy(ControlHandle control) {
  Entry* entry = Find(control);
  if (entry == nullptr) {
    // Even an entry whose object is already gone is erased.
    entries_.erase(control);
    return;
  }
  QObject* object = entry->object.data();
  if (entry->type == ControlType::kWindow) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      // Entries of the window's own controls are dropped, because Qt deletes those objects along
      // with the window.
      it = it->second.window == control ? entries_.erase(it) : std::next(it);
    }
  }
  entries_.erase(control);
  // Stopped now, so no timeout arrives between this call and the deferred deletion.
  if (auto* timer = qobject_cast<QTimer*>(object)) timer->stop();
  if (auto* widget = qobject_cast<QWidget*>(object)) {
    // The filter is removed so that events arriving before the deletion report nothing for a
    // handle that no longer exists.
    widget->removeEventFilter(this);
    widget->hide();
  }
  // Deleted later: this may run inside one of the object's own signals.
  object->disconnect(this);
  object->deleteLater();
}

void QtControlBackend::SetText(ControlHandle control, const Text& text) {
  Entry* entry = Find(control);
  if (entry == nullptr) return;
  QObject* object = entry->object.data();
  if (entry->type == ControlType::kWindow) {
    // A window's text is its title; a control's text is whatever its widget takes as its value.
    static_cast<QWidget*>(object)->setWindowTitle(ToQt(text));
  } else if (auto* own = dynamic_cast<ControlWidget*>(object)) {
    own->SetValue(text);
  }
}

Text QtControlBackend::GetText(ControlHandle control) {
  Entry* entry = Find(control);
  if (entry == nullptr) return {};
  QObject* object = entry->object.data();
  if (entry->type == ControlType::kWindow) return FromQt(static_cast<QWidget*>(object)->windowTitle());
  if (auto* own = dynamic_cast<ControlWidget*>(object)) return own->Value();
  return {};
}

void QtControlBackend::SetGeometry(ControlHandle control, const Geometry& g) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return;
  if (widget->isWindow()) {
    // The program's size includes the window frame. If the frame is 320 × 240 around a 312 × 213
    // client, the extra is 8 × 27, so a request for 400 × 300 passes 392 × 273 on; negative
    // results are clamped to 0.
    const QSize frameExtra = widget->frameGeometry().size() - widget->size();
    widget->move(g.x, g.y);
    ResizeWindow(widget, std::max(0, g.width - frameExtra.width()), std::max(0, g.height - frameExtra.height()));
  } else {
    // The parent's menu inset is added, so y 0 in the language is just below a menu bar.
    const int top = g.y + MenuInset(widget->parentWidget());
    if (auto* own = dynamic_cast<ControlWidget*>(widget)) {
      own->SetPlace(QRect(g.x, top, g.width, g.height));
    } else {
      widget->setGeometry(g.x, top, g.width, g.height);
    }
    // A docked control (a toolbar, a status bar) keeps its edge; only its thickness is the program's.
    if (GetCommonAttribute(*widget, Attribute::kDock).value_or(0) != 0 && widget->parentWidget() != nullptr) {
      LayOutDocked(*widget->parentWidget());
    }
  }
}

Geometry QtControlBackend::GetGeometry(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return {};
  auto* own = dynamic_cast<ControlWidget*>(widget);
  // The inverse of SetGeometry: a window reports its frame geometry, and a ControlWidget reports
  // its own place.
  const QRect r = widget->isWindow() ? widget->frameGeometry() : own != nullptr ? own->Place() : widget->geometry();
  const int inset = widget->isWindow() ? 0 : MenuInset(widget->parentWidget());
  return {r.x(), r.y() - inset, r.width(), r.height()};
}

Geometry QtControlBackend::ClientArea(ControlHandle window) {
  if (window == 0) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 means the screen. 1024 × 768 stands in when there is no primary screen.
    const QRect r = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {r.x(), r.y(), r.width(), r.height()};
  }
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return {};
  // The height does not count the menu bar.
  return {0, 0, widget->width(), widget->height() - MenuInset(widget)};
}

void QtControlBackend::SetClientSize(ControlHandle window, int width, int height) {
  // The menu bar's height is added, so the client area the program sees is exactly the size asked
  // for.
  if (QWidget* widget = WidgetOf(window)) ResizeWindow(widget, width, height + MenuInset(widget));
}

void QtControlBackend::SetVisible(ControlHandle control, bool visible) {
  if (QWidget* widget = WidgetOf(control)) widget->setVisible(visible);
}

bool QtControlBackend::IsVisible(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return false;
  // A control's own flag, as a hidden window's controls still say whether they will show with it.
  return widget->isWindow() ? widget->isVisible() : !widget->isHidden();
}

void QtControlBackend::SetEnabled(ControlHandle control, bool enabled) {
  if (QWidget* widget = WidgetOf(control)) widget->setEnabled(enabled);
}

bool QtControlBackend::IsEnabled(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  return widget != nullptr && widget->isEnabled();
}

void QtControlBackend::SetColour(ControlHandle control, ColourRole role, ColourValue colour) {
  Entry* entry = Find(control);
  QWidget* widget = WidgetOf(control);
  if (entry == nullptr || widget == nullptr) return;
  // Stored before anything else, so GetColour returns the value as given, system colours included,
  // even when the widget draws the background itself.
  entry->colours[role] = colour;
  if (auto* own = dynamic_cast<ControlWidget*>(widget);
      own != nullptr && role == ColourRole::kBackground && own->TakeBackground(ToQColor(colour))) {
    return;
  }
  QPalette palette = widget->palette();
  palette.setColor(RoleFor(widget, role), ToQColor(colour));
  widget->setPalette(palette);
  if (role == ColourRole::kBackground) {
    // A plain widget paints its palette's window colour only when it fills its background, and
    // translucency would stop that.
    widget->setAttribute(Qt::WA_TranslucentBackground, false);
    widget->setAutoFillBackground(true);
  }
}

ColourValue QtControlBackend::GetColour(ControlHandle control, ColourRole role) {
  Entry* entry = Find(control);
  QWidget* widget = WidgetOf(control);
  if (entry == nullptr || widget == nullptr) return 0;
  // A colour the program set wins over the palette's.
  if (const auto set = entry->colours.find(role); set != entry->colours.end()) return set->second;
  return FromQColor(widget->palette().color(RoleFor(widget, role)));
}

void QtControlBackend::SetToolTip(ControlHandle control, const Text& tip) {
  if (QWidget* widget = WidgetOf(control)) widget->setToolTip(ToQt(tip));
}

Text QtControlBackend::GetToolTip(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  return widget != nullptr ? FromQt(widget->toolTip()) : Text();
}

void QtControlBackend::SetReadOnly(ControlHandle control, bool readOnly) {
  QWidget* widget = WidgetOf(control);
  // Only single-line and plain multi-line edits have a read-only mode; other widgets ignore the
  // call.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setReadOnly(readOnly);
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) multi->setReadOnly(readOnly);
}

bool QtControlBackend::IsReadOnly(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->isReadOnly();
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->isReadOnly();
  return false;
}

void QtControlBackend::SetTimer(ControlHandle control, int intervalMs, bool enabled) {
  Entry* entry = Find(control);
  auto* timer = entry != nullptr ? qobject_cast<QTimer*>(entry->object.data()) : nullptr;
  if (timer == nullptr) return;
  if (!enabled || intervalMs <= 0) {
    timer->stop();
  } else if (!timer->isActive() || timer->interval() != intervalMs) {
    timer->start(intervalMs);
  }
}

void QtControlBackend::RaiseWindow(ControlHandle window) {
  // The offscreen platform has no stacking order and says so on every call.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  if (QWidget* widget = WidgetOf(window)) {
    widget->raise();
    widget->activateWindow();
  }
}

bool QtControlBackend::CanDeliverEvents() {
  // True while something could still raise an event: a test event waiting, the find dialog, a
  // shown window, or a running timer.
  if (pendingTestEvents_ > 0 || FindOpen()) return true;
  for (auto& [handle, entry] : entries_) {
    if (entry.object.isNull()) continue;
    if (entry.type == ControlType::kWindow && static_cast<QWidget*>(entry.object.data())->isVisible()) return true;
    if (auto* timer = qobject_cast<QTimer*>(entry.object.data()); timer != nullptr && timer->isActive()) return true;
  }
  return false;
}

bool QtControlBackend::eventFilter(QObject* watched, QEvent* event) {
  const ControlHandle handle = HandleOf(watched);
  // Returning false lets Qt deliver the event as usual.
  if (handle == 0 || events_ == nullptr) return false;
  QWidget* control = WidgetOf(handle);
  if (control == nullptr) return false;
  const bool isWindow = control->isWindow();
  // Inner widgets (a list's viewport) report the mouse for their control; keys and focus come to the control.
  const bool itself = watched == control;
  switch (event->type()) {
    case QEvent::Close:
      if (isWindow) {
        // The object system decides; it destroys the window itself when the close goes ahead.
        event->ignore();
        events_->OnCloseRequest(handle);
        return true;
      }
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Keys a control ignores travel on to its window: the control's report already covers them.
      if (isWindow || !itself) break;
      auto* key = static_cast<QKeyEvent*>(event);
      // Auto-repeat releases are dropped, so holding a key gives repeated key-downs and a single
      // key-up.
      if (key->isAutoRepeat() && event->type() == QEvent::KeyRelease) break;
      const int code = WindowsKeyCode(key->key());
      // Keys without a language name raise nothing.
      if (code == 0) break;
      const Qt::KeyboardModifiers held = key->modifiers();
      const bool shift = held & Qt::ShiftModifier, ctrl = held & Qt::ControlModifier, alt = held & Qt::AltModifier;
      const Text name = KeyName(code, shift, ctrl, alt);
      if (event->type() == QEvent::KeyRelease) {
        events_->OnKeyUp(handle, name, shift || ctrl || alt);
        break;
      }
      // A key-press event follows the key-down only when the key types text or is Enter,
      // Backspace, Tab or Escape (codes 13, 8, 9 and 27).
      const bool types = !key->text().isEmpty() || code == 13 || code == 8 || code == 9 || code == 27;
      events_->OnKeyDown(handle, name, shift || ctrl || alt);
      if (types && events_ != nullptr) events_->OnKeyPress(handle);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      QPoint at = mouse->position().toPoint();
      // A position in an inner widget is moved into the control's coordinates.
      if (!itself) at = static_cast<QWidget*>(watched)->mapTo(control, at);
      // A window's y counts from below its menu bar, matching ClientArea.
      if (isWindow) at.ry() -= MenuInset(control);
      auto* own = dynamic_cast<ControlWidget*>(control);
      const bool consume = !isWindow && own != nullptr && own->ConsumesMouse();
      if (event->type() == QEvent::MouseButtonPress) {
        events_->OnMouse(handle, ControlEvents::Mouse::kDown, ButtonNumber(mouse->button()), at.x(), at.y());
      } else if (event->type() == QEvent::MouseButtonRelease) {
        const int button = ButtonNumber(mouse->button());
        if (own != nullptr && own->ReportsReleaseLate()) {
          // The widget handles the release first (past this filter), then it is reported; the event is done.
          watched->removeEventFilter(this);
          QCoreApplication::sendEvent(watched, event);
          watched->installEventFilter(this);
          if (events_ != nullptr) events_->OnMouse(handle, ControlEvents::Mouse::kUp, button, at.x(), at.y());
          return true;
        }
        events_->OnMouse(handle, ControlEvents::Mouse::kUp, button, at.x(), at.y());
      } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click raises its own event word instead of a mouse report.
        Raise(handle, u"をダブルクリック");
      } else {
        events_->OnMouse(handle, ControlEvents::Mouse::kMove, ButtonsNumber(mouse->buttons()), at.x(), at.y());
      }
      // Display-only controls keep their mouse events from reaching the window under them as well, and so does
      // any control with a move over it.
      if (consume || (!isWindow && event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton)) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::FocusIn:
      if (itself && !isWindow) Raise(handle, u"に入る");
      break;
    case QEvent::FocusOut:
      if (itself && !isWindow) Raise(handle, u"を離れる");
      break;
    case QEvent::Resize:
      if (!itself) break;
      // The menu bar is kept as wide as the window.
      if (QMenuBar* bar = isWindow ? MenuBarOf(control, false) : nullptr) bar->resize(control->width(), bar->height());
      // Docked controls follow the new size of their container.
      LayOutDocked(*control);
      // Only while on the screen: the sizes a window gets while it is made are no user's doing.
      if (control->window()->isVisible()) Raise(handle, u"の大きさが変わる");
      break;
    case QEvent::DragEnter: {
      // Only files, and only where the drop mode accepts them.
      if (!control->acceptDrops()) break;
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (drag->mimeData()->hasUrls()) {
        // A file drag is offered as a copy.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      if (!control->acceptDrops()) break;
      auto* drop = static_cast<QDropEvent*>(event);
      std::vector<Text> files;
      for (const QUrl& url : drop->mimeData()->urls()) {
        // Only local files are passed on; other URLs are dropped.
        if (url.isLocalFile()) files.push_back(FromQt(url.toLocalFile()));
      }
      // A drop with no local files goes on to the widget as usual.
      if (files.empty()) break;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      events_->OnDrop(handle, files);
      return true;
    }
    default:
      break;
  }
  return false;
}

bool QtControlBackend::SetAttribute(ControlHandle control, Attribute attribute, int value) {
  QWidget* widget = WidgetOf(control);
  auto* own = dynamic_cast<ControlWidget*>(widget);
  // Widgets that are not ControlWidgets, and timers, take no attributes.
  if (own == nullptr) return false;
  // A window keeps its drawing font and surface settings itself; the common handling would restyle its controls.
  if (widget->isWindow() && own->SetAttribute(attribute, value)) return true;
  // For a control the common handling comes first, so a widget's own handling of a common
  // attribute is never reached. nullopt means the attribute is not common.
  if (const std::optional<bool> common = SetCommonAttribute(*widget, attribute, value)) return *common;
  return own->SetAttribute(attribute, value);
}

std::optional<int> QtControlBackend::GetAttribute(ControlHandle control, Attribute attribute) {
  QWidget* widget = WidgetOf(control);
  auto* own = dynamic_cast<ControlWidget*>(widget);
  if (own == nullptr) return std::nullopt;
  if (widget->isWindow()) {
    // A window's own value wins; otherwise the lookup goes on as it does for a control.
    if (const std::optional<int> kept = own->GetAttribute(attribute)) return kept;
  }
  if (const std::optional<int> common = GetCommonAttribute(*widget, attribute)) return common;
  return own->GetAttribute(attribute);
}

bool QtControlBackend::SetTextAttribute(ControlHandle control, TextAttribute attribute, const Text& value) {
  QWidget* widget = WidgetOf(control);
  auto* own = dynamic_cast<ControlWidget*>(widget);
  if (own == nullptr) return false;
  // Same order as SetAttribute: the window's own handling, then the common text attributes, then
  // the widget's own.
  if (widget->isWindow() && own->SetTextAttribute(attribute, value)) return true;
  if (const std::optional<bool> common = SetCommonTextAttribute(*widget, attribute, value)) return *common;
  return own->SetTextAttribute(attribute, value);
}

std::optional<Text> QtControlBackend::GetTextAttribute(ControlHandle control, TextAttribute attribute) {
  QWidget* widget = WidgetOf(control);
  auto* own = dynamic_cast<ControlWidget*>(widget);
  if (own == nullptr) return std::nullopt;
  if (widget->isWindow()) {
    if (std::optional<Text> kept = own->GetTextAttribute(attribute)) return kept;
  }
  if (std::optional<Text> common = GetCommonTextAttribute(*widget, attribute)) return common;
  return own->GetTextAttribute(attribute);
}

std::vector<Text> QtControlBackend::Items(ControlHandle control) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr ? own->Items() : std::vector<Text>();
}

void QtControlBackend::SetItems(ControlHandle control, const std::vector<Text>& items) {
  if (auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control))) own->SetItems(items);
}

void QtControlBackend::AddItem(ControlHandle control, const Text& item) {
  if (auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control))) own->AddItem(item);
}

void QtControlBackend::RemoveItem(ControlHandle control, int index) {
  if (auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control))) own->RemoveItem(index);
}

void QtControlBackend::SetItemSelected(ControlHandle control, int index, bool selected) {
  if (auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control))) own->SetItemSelected(index, selected);
}

ViewOutcome QtControlBackend::SetViewProperty(ControlHandle control, const ViewRequest& request, Text& detail) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr ? own->SetViewProperty(request, detail) : ViewOutcome::kNotMine;
}

ViewOutcome QtControlBackend::GetViewProperty(ControlHandle control, const ViewRequest& request, Text& result,
                                              Text& detail) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr ? own->GetViewProperty(request, result, detail) : ViewOutcome::kNotMine;
}

ViewOutcome QtControlBackend::AddViewItem(ControlHandle control, const Text& path, const Text& item,
                                          const Text& picture, const Text& role, Text& detail) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr ? own->AddViewItem(path, item, picture, role, detail) : ViewOutcome::kNotMine;
}

bool QtControlBackend::AddViewItems(ControlHandle control, const Text& path, const Text& list, const Text& picture) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr && own->AddViewItems(path, list, picture);
}

bool QtControlBackend::RemoveViewItem(ControlHandle control, int n) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr && own->RemoveViewItem(n);
}

bool QtControlBackend::InsertText(ControlHandle control, const Text& text) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr && own->InsertText(text);
}

bool QtControlBackend::BrowserCommand(ControlHandle control, BrowserAction action) {
  auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control));
  return own != nullptr && own->BrowserCommand(action);
}

void QtControlBackend::SetContainer(ControlHandle control, ControlHandle container, int x, int y) {
  QWidget* widget = WidgetOf(control);
  QWidget* holder = WidgetOf(container);
  // Windows cannot be moved into a container, and no control can hold itself.
  if (widget == nullptr || holder == nullptr || widget->isWindow() || holder == widget) return;
  const bool shown = !widget->isHidden();
  // Read before reparenting, because the geometry is reckoned against the current parent's menu
  // inset.
  const Geometry g = GetGeometry(control);
  widget->setParent(holder);  // this hides it
  // Placed at x, y in the new holder with its old size.
  SetGeometry(control, {x, y, g.width, g.height});
  if (shown) widget->show();
}

uint64_t QtControlBackend::NativeWindow(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  // Only where windows are the window system's (not offscreen): asking makes the widget a native one.
  if (widget == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  return static_cast<uint64_t>(widget->winId());
}

ControlHandle QtControlBackend::Container(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  // 0 when the parent is not one of ours.
  return widget != nullptr && widget->parentWidget() != nullptr ? HandleOf(widget->parentWidget()) : 0;
}

void QtControlBackend::Stack(ControlHandle control, bool toFront) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return;
  // On the offscreen platform a window's stacking is left alone, as in RaiseWindow.
  if (widget->isWindow() && QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  toFront ? widget->raise() : widget->lower();
}

void QtControlBackend::Focus(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return;
  widget->activateWindow();
  widget->setFocus(Qt::OtherFocusReason);
}

ControlHandle QtControlBackend::FocusedControl() {
  // Walks up from the focused widget to the first widget carrying a handle, so focus inside a
  // control reports that control.
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget()) {
    if (const ControlHandle handle = HandleOf(widget); handle != 0) return handle;
  }
  return 0;
}

ControlHandle QtControlBackend::ActiveWindow() {
  QWidget* window = QApplication::activeWindow();
  return window != nullptr ? HandleOf(window) : 0;
}

void QtControlBackend::Repaint(ControlHandle control) {
  if (QWidget* widget = WidgetOf(control)) widget->repaint();
}

// The command and the property both keep a window above the others.
void QtControlBackend::SetTopmost(ControlHandle window, bool topmost) { SetStaysOnTop(window, topmost); }

bool QtControlBackend::StartMove(ControlHandle window) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr || !widget->isWindow() || widget->windowHandle() == nullptr) return false;
  // Any mouse grab is released first, so the window system can take the pointer for the move.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  return widget->windowHandle()->startSystemMove();
}

void QtControlBackend::Undo(ControlHandle control) {
  if (auto* own = dynamic_cast<ControlWidget*>(WidgetOf(control))) own->Undo();
}

void QtControlBackend::CursorPosition(int& x, int& y) {
  const QPoint at = QCursor::pos();
  x = at.x();
  y = at.y();
}

bool QtControlBackend::OpenFind(ControlHandle textBox, const Text& find, const Text& replace, bool replacing) {
  QWidget* widget = WidgetOf(textBox);
  // Only one find dialog at a time; the guarded pointer turns null once the dialog is deleted.
  if (widget == nullptr || !findDialog_.isNull()) return false;
  // The callback raises a notice through the events sink, if there still is one, when the search
  // has been through all of the text.
  auto* dialog = new FindDialog(widget, ToQt(find), ToQt(replace), replacing, [this] {
    if (events_ != nullptr) events_->OnNotice(u"すべて検索しました", u"検索");
  });
  findDialog_ = dialog;
  dialog->show();
  return true;
}

bool QtControlBackend::FindOpen() { return !findDialog_.isNull() && findDialog_->isVisible(); }

void QtControlBackend::SetClipboardText(const Text& text) {
  // The clipboard holds LF line ends; the language's text uses CR LF.
  QGuiApplication::clipboard()->setText(ToWidgetLines(text));
}

Text QtControlBackend::ClipboardText() { return FromWidgetLines(QGuiApplication::clipboard()->text()); }

void QtControlBackend::ScheduleTestEvents(std::vector<TestEvent> events) {
  for (TestEvent& event : events) {
    // Counted before the timer starts, so CanDeliverEvents stays true until the event has fired.
    ++pendingTestEvents_;
    // atMs counts from this call. Each event moves into its own lambda, so the vector can go as
    // soon as the call returns.
    QTimer::singleShot(static_cast<int>(event.atMs), this, [this, event = std::move(event)] {
      --pendingTestEvents_;
      FireTestEvent(event);
    });
  }
}

void QtControlBackend::FireTestEvent(const TestEvent& event) {
  // The target is resolved when the event fires, so an object made after scheduling can still be
  // found.
  const ControlHandle handle = events_ != nullptr ? events_->ResolveTestTarget(event.target) : 0;
  QWidget* widget = WidgetOf(handle);
  auto complain = [&event](const char* what) {
    std::cerr << "rvkrun: test event at line " << event.line << ": " << what << "\n";
  };
  if (widget == nullptr) {
    std::cerr << "rvkrun: test event at line " << event.line << ": no object " << text::ToUtf8(event.target) << "\n";
    return;
  }
  const QString argument = ToQt(event.argument);
  // Repeated spaces make no empty words.
  const QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Items of list widgets are reached by clicking where they are drawn.
  auto itemPoint = [&](int index, QPoint& at) -> QWidget* {
    auto* list = qobject_cast<QListWidget*>(widget);
    if (list == nullptr || index < 0 || index >= list->count()) return nullptr;
    // Scrolled into view first, so the item's rectangle lies on the viewport.
    list->scrollToItem(list->item(index));
    at = list->visualItemRect(list->item(index)).center();
    return list->viewport();
  };
  if (event.action == u"click") {
    QPoint at = widget->rect().center();
    QWidget* target = MouseTarget(widget, at);
    // For a click, the whole argument names the button.
    QTest::mouseClick(target, ButtonNamed(argument), Qt::NoModifier, at);
  } else if (event.action == u"dblclick") {
    QPoint at = widget->rect().center();
    // With no words the click lands at the control's centre; a first word is read as an item
    // index.
    QWidget* target = words.isEmpty() ? MouseTarget(widget, at) : itemPoint(words[0].toInt(), at);
    if (target == nullptr) return complain("no such item to double-click");
    // The first click of the pair selects, as a user's does.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
  } else if (event.action == u"mouse") {
    // mouse TARGET down|up|move X,Y [left|right|middle]
    int x = 0, y = 0;
    if (words.size() < 2 || !ReadPair(words[1], x, y)) return complain("mouse needs down, up or move and X,Y");
    QPoint at(x, y);
    QWidget* target = MouseTarget(widget, at);
    // A missing third word gives empty text, which means the left button.
    const Qt::MouseButton button = ButtonNamed(words.value(2));
    if (words[0] == QLatin1String("down")) {
      QTest::mousePress(target, button, Qt::NoModifier, at);
    } else if (words[0] == QLatin1String("up")) {
      QTest::mouseRelease(target, button, Qt::NoModifier, at);
    } else {
      // Built by hand with no buttons held, to match how a user's move is reported.
      QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(target, &move);
    }
  } else if (event.action == u"focus") {
    // Activation through the platform is queued and can come after the focus change on a busy machine; focus
    // events only reach widgets of the active window, so the window is made active here and now.
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::TabFocusReason);
  } else if (event.action == u"resize") {
    int width = 0, height = 0;
    if (!ReadPair(argument, width, height)) return complain("resize needs W,H");
    // The resize goes through the event filter like a user's, raising the size-change event only
    // while the window is shown.
    widget->resize(width, height);
  } else if (event.action == u"select") {
    const int index = argument.toInt();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // A closed combo box has no item on the screen to click; the choice is made as its popup would.
      if (index < 0 || index >= combo->count()) return complain("no such item to select");
      combo->setCurrentIndex(index);
      // setCurrentIndex alone does not emit activated, which is the signal a user's choice sends.
      emit combo->activated(index);
      return;
    }
    QPoint at;
    QWidget* target = itemPoint(index, at);
    if (target == nullptr) return complain("no such item to select");
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
  } else if (event.action == u"scroll") {
    // The thumb dragged to a value and let go.
    auto* bar = qobject_cast<QScrollBar*>(widget);
    if (bar == nullptr) return complain("scroll needs a scroll bar");
    // Holding the slider down while its position is set makes the change arrive as a drag that is
    // let go.
    bar->setSliderDown(true);
    bar->setSliderPosition(argument.toInt());
    bar->setSliderDown(false);
  } else if (event.action == u"key") {
    widget->setFocus();
    const QKeySequence sequence = QKeySequence::fromString(argument);
    // QTest clicks named keys and ASCII characters only (it stops the process on any other character).
    const int key = sequence.count() == 1 ? sequence[0].key() : Qt::Key_unknown;
    // A single named key or ASCII key is clicked with its modifiers; anything else is typed as
    // text.
    if (key != Qt::Key_unknown && (key < 0x80 || key >= Qt::Key_Escape)) {
      QTest::keyClick(widget, sequence[0].key(), sequence[0].keyboardModifiers());
    } else {
      TypeText(widget, argument);
    }
  } else if (event.action == u"drop") {
    QList<QUrl> urls;
    for (const QString& path : words) urls.push_back(QUrl::fromLocalFile(path));
    QMimeData data;
    data.setUrls(urls);
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    // Enter comes before the drop, as in a real drag; the filter accepts a drop only after
    // accepting the enter.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    // Refused when the control's drop mode is off or no path is a local file.
    if (!drop.isAccepted()) complain("the drop was refused");
  } else if (event.action == u"menu") {
    if (!ChooseMenuItem(widget->window(), argument)) complain("no such menu item to choose");
  } else if (event.action == u"close") {
    // Closing a control closes its window, which goes through the filter as a close request.
    if (!widget->isWindow()) widget = widget->window();
    widget->close();
  }
}

}  // namespace rvk::gui
