// Ending the session or the machine: shut down, restart, log off, standby.
//
// Programs reach this only through the engine's PowerControl. The system backend asks systemd (systemctl for the
// machine, loginctl for the session). Tests and golden programs run with RVKRUN_POWER_BACKEND=record, which
// writes what would have been asked to standard error and asks nothing, so no test can end the machine.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rvk::platform {

enum class PowerRequest { kLogOff, kRestart, kForcedEnd, kShutdown, kStandby };

// "log off", "restart", "forced end", "shutdown", "standby".
const char* PowerRequestName(PowerRequest request);

class PowerControl {
 public:
  virtual ~PowerControl() = default;
  // Hands the request to the system. True means it was accepted, not that the machine has gone down yet; false
  // with `error` saying why when it could not be asked or refused.
  virtual bool Request(PowerRequest request, std::string* error = nullptr) = 0;
};

// systemctl poweroff / reboot / suspend; loginctl terminate-session for log off and the forced end.
class SystemPowerControl final : public PowerControl {
 public:
  bool Request(PowerRequest request, std::string* error = nullptr) override;
};

// Asks nothing: writes "power: NAME" on a line of `out` and keeps the requests.
class RecordingPowerControl final : public PowerControl {
 public:
  explicit RecordingPowerControl(std::ostream& out) : out_(out) {}
  bool Request(PowerRequest request, std::string* error = nullptr) override;
  const std::vector<PowerRequest>& Requests() const { return requests_; }

 private:
  std::ostream& out_;
  std::vector<PowerRequest> requests_;
};

// Refuses every request: the engine's backend when the process gave it none, and the answer to an
// RVKRUN_POWER_BACKEND value we do not know, so that a mistyped test setting never reaches the real one.
class RefusingPowerControl final : public PowerControl {
 public:
  explicit RefusingPowerControl(std::string reason) : reason_(std::move(reason)) {}
  bool Request(PowerRequest request, std::string* error = nullptr) override;

 private:
  std::string reason_;
};

// The backend RVKRUN_POWER_BACKEND names: unset, empty or "system" the system one; "record" the recording one on
// standard error; anything else a refusing one. Chosen once per process.
PowerControl& PowerControlFromEnvironment();

// The refusing backend for an engine made without one.
PowerControl& NoPowerControl();

}  // namespace rvk::platform
