// How waiting commands let events run. The console pump has nothing to deliver; the GUI module's pump runs the
// toolkit's pending events, whose handlers run event procedures nested on the same stack.
#pragma once

namespace rvk::engine {

class EventPump {
 public:
  virtual ~EventPump() = default;
  // Runs whatever events are pending, without waiting.
  virtual void ProcessPendingEvents() = 0;
};

class HeadlessEventPump final : public EventPump {
 public:
  void ProcessPendingEvents() override {}
};

}  // namespace rvk::engine
