// The services commands start beside the program (lang/engine/run_service.h).
#include <poll.h>

#include <cerrno>

#include "lang/engine/engine.h"

namespace rvk::engine {

RunService* Engine::FindRunService(TextView name) const {
  for (const auto& [serviceName, service] : runServices_) {
    if (serviceName == name) return service.get();
  }
  return nullptr;
}

void Engine::AddRunService(const Text& name, std::unique_ptr<RunService> service) {
  runServices_.emplace_back(name, std::move(service));
}

void Engine::PollRunServices() {
  // By index: a procedure run by a poll may start another service.
  for (size_t i = 0; i < runServices_.size() && !StopPending(); ++i) runServices_[i].second->Poll();
}

bool Engine::HasWakeSources() const {
  for (const auto& entry : runServices_) {
    if (entry.second->WakeDescriptor() >= 0) return true;
  }
  return false;
}

void Engine::WaitForRunServices(int timeoutMs) {
  std::vector<pollfd> descriptors;
  for (const auto& entry : runServices_) {
    if (const int fd = entry.second->WakeDescriptor(); fd >= 0) descriptors.push_back({fd, POLLIN, 0});
  }
  // A stop signal interrupts the wait (the handlers do not restart calls).
  poll(descriptors.data(), descriptors.size(), timeoutMs);
}

void Engine::EndRunServices() {
  // Ended but kept: the host's stop may come from inside a service's own poll. They go at the next run's reset.
  for (size_t i = 0; i < runServices_.size(); ++i) runServices_[i].second->EndRun();
}

}  // namespace rvk::engine
