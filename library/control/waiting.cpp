// 待機 (wait for events until the program ends), 休憩 (let pending events run), 待て (wait some seconds).
#include <algorithm>
#include <chrono>
#include <thread>

#include "lang/engine/numbers.h"
#include "library/control/control_commands.h"

namespace rvk::library::control {

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEventPoll = std::chrono::milliseconds(20);
constexpr auto kWaitSlice = std::chrono::milliseconds(10);
// Longer waits than this (about 31 years) are the same as this; it keeps the deadline arithmetic finite.
constexpr double kLongestWaitSeconds = 1e9;

}  // namespace

void WaitForEvents(Statement&, ProgramContext& context) {
  Engine& engine = *context.Engine;
  EventPump& pump = engine.eventPump();
  for (;;) {
    pump.ProcessPendingEvents();
    engine.PollRunServices();  // messages from other programs
    if (engine.StopPending()) return;
    // A medium that plays repeatedly keeps the program waiting, in a terminal too, until it is stopped.
    MediaHooks* media = engine.MediaIfAny();
    const bool repeating = media != nullptr && media->RepeatCheck();
    // In a terminal nothing can send an event any more, unless another program sends a message.
    const bool wakeSources = engine.HasWakeSources();
    if (!pump.CanDeliverEvents() && !wakeSources && !repeating) return;
    if (wakeSources) {
      engine.WaitForRunServices(static_cast<int>(kEventPoll.count()));
    } else {
      std::this_thread::sleep_for(kEventPoll);
    }
  }
}

void Yield(Statement&, ProgramContext& context) {
  context.Engine->eventPump().ProcessPendingEvents();
  context.Engine->PollRunServices();
}

void WaitSeconds(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  if (statement.Operand.empty()) {
    engine.ReportError(36, kInformationIcon);
    return;
  }
  const Text value = engine.EvaluatePhrase(statement.Operand);
  if (!IsNumericText(value)) {
    engine.ReportError(36, kInformationIcon);
    return;
  }
  const double seconds = std::min(ToNumber(value), kLongestWaitSeconds);
  if (!(seconds > 0)) return;  // a negative time is no wait at all
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    if (engine.StopPending()) return;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return;
    engine.eventPump().ProcessPendingEvents();
    std::this_thread::sleep_for(std::min<Clock::duration>(kWaitSlice, deadline - now));
  }
}

}  // namespace rvk::library::control
