#include "gui/qt/qt_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <iostream>

#include "gui/core/object_names.h"
#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

QString ToQt(const Text& text) { return QString::fromStdU16String(text); }
Text FromQt(const QString& text) { return text.toStdU16String(); }

// Values keep CR LF line ends; widgets use LF.
QString ToWidgetLines(const Text& text) {
  QString value = ToQt(text);
  value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return value;
}
Text FromWidgetLines(QString value) {
  value.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return FromQt(value);
}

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

ColourValue FromQColor(const QColor& colour) { return MakeColour(colour.red(), colour.green(), colour.blue()); }

QPalette::ColorRole RoleFor(ControlType type, ColourRole role) {
  const bool fore = role == ColourRole::kForeground;
  switch (type) {
    case ControlType::kButton: return fore ? QPalette::ButtonText : QPalette::Button;
    case ControlType::kTextBox:
    case ControlType::kMultiLineText: return fore ? QPalette::Text : QPalette::Base;
    default: return fore ? QPalette::WindowText : QPalette::Window;
  }
}

// The Windows key code of a Qt key, which the language's key names are made from; 0 for keys it has no name for.
int WindowsKeyCode(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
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
constexpr int kWindowHeight = 213;

}  // namespace

QtControlBackend::QtControlBackend() = default;

QtControlBackend::~QtControlBackend() {
  // Windows have no parent; their controls and timers go with them.
  for (auto& [handle, entry] : entries_) {
    if (entry.type == ControlType::kWindow && !entry.object.isNull()) delete entry.object.data();
  }
}

QtControlBackend::Entry* QtControlBackend::Find(ControlHandle control) {
  const auto found = entries_.find(control);
  if (found == entries_.end() || found->second.object.isNull()) return nullptr;
  return &found->second;
}

QWidget* QtControlBackend::WidgetOf(ControlHandle control) {
  Entry* entry = Find(control);
  return entry != nullptr ? qobject_cast<QWidget*>(entry->object.data()) : nullptr;
}

QObject* QtControlBackend::ObjectOf(ControlHandle control) const {
  const auto found = entries_.find(control);
  return found == entries_.end() ? nullptr : found->second.object.data();
}

ControlHandle QtControlBackend::HandleOf(QObject* object) const {
  const QVariant value = object->property("rvkHandle");
  return value.isValid() ? value.toULongLong() : 0;
}

void QtControlBackend::Raise(ControlHandle control, const char16_t* eventWord) {
  if (events_ != nullptr) events_->OnEvent(control, eventWord);
}

ControlHandle QtControlBackend::CreateWindow() {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->resize(kWindowWidth, kWindowHeight);
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, Qt::white);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  const ControlHandle handle = next_++;
  window->setProperty("rvkHandle", QVariant::fromValue<qulonglong>(handle));
  entries_[handle] = Entry{window, ControlType::kWindow, 0, {}};
  return handle;
}

ControlHandle QtControlBackend::CreateControl(ControlHandle windowHandle, ControlType type) {
  QWidget* window = WidgetOf(windowHandle);
  const ControlHandle handle = next_++;
  QObject* object = nullptr;
  switch (type) {
    case ControlType::kButton: {
      auto* button = new QPushButton(window);
      connect(button, &QPushButton::clicked, this, [this, handle] { Raise(handle, u"をクリック"); });
      object = button;
      break;
    }
    case ControlType::kTextBox: {
      auto* edit = new QLineEdit(window);
      connect(edit, &QLineEdit::textChanged, this, [this, handle] { Raise(handle, u"が変化"); });
      object = edit;
      break;
    }
    case ControlType::kMultiLineText: {
      auto* edit = new QPlainTextEdit(window);
      edit->setLineWrapMode(QPlainTextEdit::NoWrap);
      connect(edit, &QPlainTextEdit::textChanged, this, [this, handle] { Raise(handle, u"が変化"); });
      object = edit;
      break;
    }
    case ControlType::kLabel: {
      auto* label = new QLabel(window);
      label->setAttribute(Qt::WA_TranslucentBackground);
      object = label;
      break;
    }
    case ControlType::kTimer:
    case ControlType::kWindow: {
      auto* timer = new QTimer(window);
      connect(timer, &QTimer::timeout, this, [this, handle] { Raise(handle, u"が時間になった"); });
      object = timer;
      type = ControlType::kTimer;
      break;
    }
  }
  if (auto* widget = qobject_cast<QWidget*>(object)) {
    widget->hide();
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
  }
  object->setProperty("rvkHandle", QVariant::fromValue<qulonglong>(handle));
  entries_[handle] = Entry{object, type, windowHandle, {}};
  return handle;
}

void QtControlBackend::Destroy(ControlHandle control) {
  Entry* entry = Find(control);
  if (entry == nullptr) {
    entries_.erase(control);
    return;
  }
  QObject* object = entry->object.data();
  if (entry->type == ControlType::kWindow) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      it = it->second.window == control ? entries_.erase(it) : std::next(it);
    }
  }
  entries_.erase(control);
  if (auto* timer = qobject_cast<QTimer*>(object)) timer->stop();
  if (auto* widget = qobject_cast<QWidget*>(object)) {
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
    static_cast<QWidget*>(object)->setWindowTitle(ToQt(text));
  } else if (auto* button = qobject_cast<QPushButton*>(object)) {
    button->setText(ToQt(text));
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(ToWidgetLines(text));
    label->adjustSize();  // a label's size follows its caption
  } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    edit->setText(ToQt(text));
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(object)) {
    multi->setPlainText(ToWidgetLines(text));
  }
}

Text QtControlBackend::GetText(ControlHandle control) {
  Entry* entry = Find(control);
  if (entry == nullptr) return {};
  QObject* object = entry->object.data();
  if (entry->type == ControlType::kWindow) return FromQt(static_cast<QWidget*>(object)->windowTitle());
  if (auto* button = qobject_cast<QPushButton*>(object)) return FromQt(button->text());
  if (auto* label = qobject_cast<QLabel*>(object)) return FromWidgetLines(label->text());
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return FromQt(edit->text());
  if (auto* multi = qobject_cast<QPlainTextEdit*>(object)) return FromWidgetLines(multi->toPlainText());
  return {};
}

void QtControlBackend::SetGeometry(ControlHandle control, const Geometry& g) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return;
  if (widget->isWindow()) {
    const QSize frameExtra = widget->frameGeometry().size() - widget->size();
    widget->move(g.x, g.y);
    ResizeWindow(widget, std::max(0, g.width - frameExtra.width()), std::max(0, g.height - frameExtra.height()));
  } else {
    widget->setGeometry(g.x, g.y, g.width, g.height);
  }
}

Geometry QtControlBackend::GetGeometry(ControlHandle control) {
  QWidget* widget = WidgetOf(control);
  if (widget == nullptr) return {};
  const QRect r = widget->isWindow() ? widget->frameGeometry() : widget->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

Geometry QtControlBackend::ClientArea(ControlHandle window) {
  if (window == 0) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {r.x(), r.y(), r.width(), r.height()};
  }
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return {};
  return {0, 0, widget->width(), widget->height()};
}

void QtControlBackend::SetClientSize(ControlHandle window, int width, int height) {
  if (QWidget* widget = WidgetOf(window)) ResizeWindow(widget, width, height);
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
  entry->colours[role] = colour;
  QPalette palette = widget->palette();
  palette.setColor(RoleFor(entry->type, role), ToQColor(colour));
  widget->setPalette(palette);
  if (role == ColourRole::kBackground) {
    widget->setAttribute(Qt::WA_TranslucentBackground, false);
    widget->setAutoFillBackground(true);
  }
}

ColourValue QtControlBackend::GetColour(ControlHandle control, ColourRole role) {
  Entry* entry = Find(control);
  QWidget* widget = WidgetOf(control);
  if (entry == nullptr || widget == nullptr) return 0;
  if (const auto set = entry->colours.find(role); set != entry->colours.end()) return set->second;
  return FromQColor(widget->palette().color(RoleFor(entry->type, role)));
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
  if (pendingTestEvents_ > 0) return true;
  for (auto& [handle, entry] : entries_) {
    if (entry.object.isNull()) continue;
    if (entry.type == ControlType::kWindow && static_cast<QWidget*>(entry.object.data())->isVisible()) return true;
    if (auto* timer = qobject_cast<QTimer*>(entry.object.data()); timer != nullptr && timer->isActive()) return true;
  }
  return false;
}

bool QtControlBackend::eventFilter(QObject* watched, QEvent* event) {
  const ControlHandle handle = HandleOf(watched);
  if (handle == 0 || events_ == nullptr) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (static_cast<QWidget*>(watched)->isWindow()) {
        // The object system decides; it destroys the window itself when the close goes ahead.
        event->ignore();
        events_->OnCloseRequest(handle);
        return true;
      }
      break;
    case QEvent::KeyPress: {
      // Keys a control ignores travel on to its window: the control's report already covers them.
      if (static_cast<QWidget*>(watched)->isWindow()) break;
      auto* key = static_cast<QKeyEvent*>(event);
      const int code = WindowsKeyCode(key->key());
      if (code == 0) break;
      const Qt::KeyboardModifiers held = key->modifiers();
      const bool shift = held & Qt::ShiftModifier, ctrl = held & Qt::ControlModifier, alt = held & Qt::AltModifier;
      events_->OnKeyDown(handle, KeyName(code, shift, ctrl, alt), shift || ctrl || alt);
      break;
    }
    case QEvent::MouseButtonRelease:
      if (qobject_cast<QLabel*>(watched) != nullptr) Raise(handle, u"をクリック");
      break;
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      if (drag->mimeData()->hasUrls()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      std::vector<Text> files;
      for (const QUrl& url : drop->mimeData()->urls()) {
        if (url.isLocalFile()) files.push_back(FromQt(url.toLocalFile()));
      }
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

void QtControlBackend::ScheduleTestEvents(std::vector<TestEvent> events) {
  for (TestEvent& event : events) {
    ++pendingTestEvents_;
    QTimer::singleShot(static_cast<int>(event.atMs), this, [this, event = std::move(event)] {
      --pendingTestEvents_;
      FireTestEvent(event);
    });
  }
}

void QtControlBackend::FireTestEvent(const TestEvent& event) {
  const ControlHandle handle = events_ != nullptr ? events_->ResolveTestTarget(event.target) : 0;
  QWidget* widget = WidgetOf(handle);
  if (widget == nullptr) {
    std::cerr << "rvkrun: test event at line " << event.line << ": no object " << text::ToUtf8(event.target) << "\n";
    return;
  }
  if (event.action == u"click") {
    QTest::mouseClick(widget, Qt::LeftButton);
  } else if (event.action == u"key") {
    widget->setFocus();
    const QKeySequence sequence = QKeySequence::fromString(ToQt(event.argument));
    if (sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown) {
      QTest::keyClick(widget, sequence[0].key(), sequence[0].keyboardModifiers());
    } else {
      QTest::keyClicks(widget, ToQt(event.argument));
    }
  } else if (event.action == u"drop") {
    QList<QUrl> urls;
    for (const QString& path : ToQt(event.argument).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      urls.push_back(QUrl::fromLocalFile(path));
    }
    QMimeData data;
    data.setUrls(urls);
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    if (!drop.isAccepted()) std::cerr << "rvkrun: test event at line " << event.line << ": the drop was refused\n";
  } else if (event.action == u"close") {
    if (!widget->isWindow()) widget = widget->window();
    widget->close();
  }
}

}  // namespace rvk::gui
