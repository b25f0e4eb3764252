// The notification-area (tray) icon as a toolkit sees it. The object system keeps the icon's record (tip, icon
// text, its window) in TrayIcon (gui/core/tray_icon.h) and drives a TrayBackend; the Qt module implements it
// (gui/qt/qt_tray.h). A desktop without a notification area still gets every call: the record stays readable.
#pragma once

#include <vector>

#include "gui/core/control_backend.h"
#include "lang/text/text.h"

namespace rvk::gui {

// The balloon icon kinds, numbered as the language numbers them.
enum class BalloonIcon { kNone = 0, kInformation = 1, kWarning = 2, kError = 3 };

// What the user did to the icon.
enum class TrayClick { kLeft, kDouble, kRight };

class TrayEvents {
 public:
  virtual ~TrayEvents() = default;
  virtual void OnTrayClick(TrayClick click) = 0;
};

class TrayBackend {
 public:
  virtual ~TrayBackend() = default;
  virtual void SetEvents(TrayEvents* events) = 0;
  // Whether the desktop shows tray icons at all (the offscreen platform and a bare window manager do not).
  virtual bool HasNotificationArea() = 0;
  // Puts the icon in the area with `window`'s own icon and `tip`; replaces an icon shown before.
  virtual void Show(ControlHandle window, const Text& tip) = 0;
  virtual void Hide() = 0;
  virtual void SetTip(const Text& tip) = 0;
  // The icon becomes the one of a picture or icon file; false when the file gives none (the icon stays).
  virtual bool SetIconFile(const Text& path, int index) = 0;
  virtual void ShowBalloon(const Text& title, const Text& text, BalloonIcon icon, int timeoutMs) = 0;
  // While the icon is in a notification area the user can still click it; pending test events also count.
  virtual bool CanDeliverEvents() = 0;
  // --test-events lines aimed at タスクトレイ: "click タスクトレイ [right|double]".
  virtual void ScheduleTestEvents(std::vector<TestEvent> events) = 0;
};

}  // namespace rvk::gui
