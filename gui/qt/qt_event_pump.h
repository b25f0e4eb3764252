// The GUI mode's event pump: runs Qt's pending events for commands that wait.
#pragma once

#include "gui/core/control_backend.h"
#include "gui/core/tray_backend.h"
#include "lang/engine/event_pump.h"

namespace rvk::gui {

// The interpreter never runs Qt's own event loop, so this is where window events, timers and posted events are
// delivered. Objects given to deleteLater() inside an event handler are deleted by a later call; those given to
// it outside any handler wait for a nested loop (a modal box), so our own code deletes directly there.
class QtEventPump final : public engine::EventPump {
 public:
  QtEventPump(ControlBackend& controls, TrayBackend& tray) : controls_(controls), tray_(tray) {}
  void ProcessPendingEvents() override;
  // While a window is on the screen, a timer runs, the tray icon can be clicked or a test event waits.
  bool CanDeliverEvents() const override { return controls_.CanDeliverEvents() || tray_.CanDeliverEvents(); }

 private:
  ControlBackend& controls_;
  TrayBackend& tray_;
};

}  // namespace rvk::gui
