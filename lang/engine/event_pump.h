// How waiting commands let events run. The console pump has nothing to deliver; the GUI module's pump runs the
// toolkit's pending events, whose handlers run event procedures nested on the same stack.
#pragma once

namespace rvk::engine {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Runs whatever events are pending, without waiting.
  virtual void ProcessPendingEvents() = 0;
  // Whether anything could still send an event. 待機 returns when nothing can, so that a program that waits for
  // events in a terminal ends instead of hanging.
  virtual bool CanDeliverEvents() const { return true; }
};

class HeadlessEventPump final : public EventPump {
 public:
  void ProcessPendingEvents() override {}
  bool CanDeliverEvents() const override { return false; }
};

}  // namespace rvk::engine
