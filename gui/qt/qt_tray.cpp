/*
 * Keeps a record of the tray icon's picture, tip and shown state, and mirrors it onto a
 * QSystemTrayIcon only where the desktop has a notification area. Show picks the picture, creates
 * the Qt icon on first use and connects its activation signal; Hide, SetTip, SetIconFile and
 * ShowBalloon then update the record and whatever Qt icon exists. Desktop clicks and scheduled
 * test clicks both go through OnActivated to the registered TrayEvents, which may be null. A count
 * of pending test clicks keeps CanDeliverEvents true until they have fired.
 */
#include "gui/qt/qt_tray.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iostream>

#include "gui/qt/runtime_icon.h"

namespace rvk::gui {
namespace {

QString ToQt(const Text& text) { return QString::fromStdU16String(text); }

QSystemTrayIcon::MessageIcon MessageIconOf(BalloonIcon icon) {
  switch (icon) {
    case BalloonIcon::kInformation: return QSystemTrayIcon::Information;
    case BalloonIcon::kWarning: return QSystemTrayIcon::Warning;
    case BalloonIcon::kError: return QSystemTrayIcon::Critical;
    default: return QSystemTrayIcon::NoIcon;
  }
}

}  // namespace

bool QtTrayIcon::HasNotificationArea() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayIcon::Show(ControlHandle window, const Text& tip) {
  auto* widget = qobject_cast<QWidget*>(controls_.ObjectOf(window));
  // The window's own icon comes first, then the application's, then the runtime's built-in one;
  // this replaces any picture set earlier through SetIconFile.
  picture_ = widget != nullptr ? widget->windowIcon() : QApplication::windowIcon();
  if (picture_.isNull()) picture_ = RuntimeIcon();
  tip_ = ToQt(tip);
  shown_ = true;
  // Without a notification area the record alone is kept: QSystemTrayIcon would only warn.
  if (!HasNotificationArea()) return;
  // The Qt icon is made once and reused by later Show calls.
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    connect(icon_.get(), &QSystemTrayIcon::activated, this, &QtTrayIcon::OnActivated);
  }
  icon_->setIcon(picture_);
  icon_->setToolTip(tip_);
  icon_->show();
}

void QtTrayIcon::Hide() {
  shown_ = false;
  if (icon_) icon_->hide();
}

void QtTrayIcon::SetTip(const Text& tip) {
  tip_ = ToQt(tip);
  if (icon_) icon_->setToolTip(tip_);
}

bool QtTrayIcon::SetIconFile(const Text& path, int index) {
  // Numbered icons live inside executables and libraries, which hold no picture Qt reads; a picture or icon
  // file holds icon 0 only.
  if (index != 0) return false;
  const QIcon icon = ReadIconFile(ToQt(path));
  // A file that cannot be read leaves the current picture as it was.
  if (icon.isNull()) return false;
  picture_ = icon;
  if (icon_) icon_->setIcon(picture_);
  return true;
}

void QtTrayIcon::ShowBalloon(const Text& title, const Text& text, BalloonIcon icon, int timeoutMs) {
  // Balloons need a Qt icon that has been shown, so without a notification area they are dropped
  // without notice.
  if (!icon_ || !shown_) return;
  QString body = ToQt(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  icon_->showMessage(ToQt(title), body, MessageIconOf(icon), timeoutMs);
}

bool QtTrayIcon::CanDeliverEvents() {
  // Pending test clicks count as deliverable even while no icon is visible.
  return pendingTestEvents_ > 0 || (shown_ && icon_ && icon_->isVisible());
}

void QtTrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (events_ == nullptr) return;
  switch (reason) {
    case QSystemTrayIcon::Trigger: events_->OnTrayClick(TrayClick::kLeft); break;
    case QSystemTrayIcon::DoubleClick: events_->OnTrayClick(TrayClick::kDouble); break;
    case QSystemTrayIcon::Context: events_->OnTrayClick(TrayClick::kRight); break;
    default: break;
  }
}

void QtTrayIcon::ScheduleTestEvents(std::vector<TestEvent> events) {
  for (TestEvent& event : events) {
    ++pendingTestEvents_;
    // Each timer fires atMs after this call, not after the previous event, and the pending count
    // drops before the click is fired.
    QTimer::singleShot(static_cast<int>(event.atMs), this, [this, event = std::move(event)] {
      --pendingTestEvents_;
      FireTestEvent(event);
    });
  }
}

void QtTrayIcon::FireTestEvent(const TestEvent& event) {
  if (!shown_) {
    std::cerr << "rvkrun: test event at line " << event.line << ": there is no tray icon\n";
    return;
  }
  // The same path as the desktop's own report of a click.
  if (event.argument == u"right") {
    OnActivated(QSystemTrayIcon::Context);
  } else if (event.argument == u"double") {
    // A double click is reported as a single click followed by the double-click report.
    OnActivated(QSystemTrayIcon::Trigger);
    OnActivated(QSystemTrayIcon::DoubleClick);
  } else {
    OnActivated(QSystemTrayIcon::Trigger);
  }
}

}  // namespace rvk::gui
