// The notification-area icon on Qt (QSystemTrayIcon), and the replay of test clicks on it.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <memory>

#include "gui/core/tray_backend.h"
#include "gui/qt/qt_controls.h"

namespace rvk::gui {

class QtTrayIcon final : public QObject, public TrayBackend {
  Q_OBJECT

 public:
  explicit QtTrayIcon(QtControlBackend& controls) : controls_(controls) {}

  void SetEvents(TrayEvents* events) override { events_ = events; }
  bool HasNotificationArea() override;
  void Show(ControlHandle window, const Text& tip) override;
  void Hide() override;
  void SetTip(const Text& tip) override;
  bool SetIconFile(const Text& path, int index) override;
  void ShowBalloon(const Text& title, const Text& text, BalloonIcon icon, int timeoutMs) override;
  bool CanDeliverEvents() override;
  void ScheduleTestEvents(std::vector<TestEvent> events) override;

  // For tests: what the icon shows, also where there is no notification area to show it in.
  bool IsShown() const { return shown_; }
  const QIcon& Icon() const { return picture_; }
  const QString& ToolTip() const { return tip_; }

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);
  void FireTestEvent(const TestEvent& event);

  QtControlBackend& controls_;
  TrayEvents* events_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> icon_;  // made only where a notification area exists
  bool shown_ = false;
  QIcon picture_;
  QString tip_;
  int pendingTestEvents_ = 0;
};

}  // namespace rvk::gui
