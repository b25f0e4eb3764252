/*
 * Carries out requests to end the session or the machine by spawning systemd's command-line tools,
 * or records or refuses them instead. PowerControlFromEnvironment picks one backend per process
 * from RVKRUN_POWER_BACKEND and returns that same object on every call, while NoPowerControl
 * returns one shared refusing backend. The system backend sends each request through RunTool,
 * which spawns without a shell and judges success by the exit status alone.
 */
#include "platform/power.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

extern char** environ;

namespace rvk::platform {

namespace {

// Runs a program found on PATH, without a shell, and waits for it; true when it exits with 0.
bool RunTool(const std::vector<std::string>& arguments, std::string* error) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp returns its error number instead of setting errno, so that value is what gets
  // reported; the child inherits this process's whole environment.
  if (const int failed = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ); failed != 0) {
    if (error) *error = arguments[0] + ": " + std::strerror(failed);
    return false;
  }
  int status = 0;
  // Retried when a signal interrupts the wait, so a signal arriving meanwhile is not taken for the
  // tool failing.
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) {
      if (error) *error = arguments[0] + ": " + std::strerror(errno);
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // Reached for a nonzero exit or a death by a signal; every command built in this file has at
  // least two arguments, so arguments[1] exists.
  if (error) *error = arguments[0] + " " + arguments[1] + " failed";
  return false;
}

// The session to end: the caller's own when systemd told us which it is, else every session of the user.
std::vector<std::string> EndSessionCommand() {
  const char* session = std::getenv("XDG_SESSION_ID");
  if (session && *session) return {"loginctl", "terminate-session", session};
  return {"loginctl", "terminate-user", std::to_string(getuid())};
}

}  // namespace

const char* PowerRequestName(PowerRequest request) {
  switch (request) {
    case PowerRequest::kLogOff: return "log off";
    case PowerRequest::kRestart: return "restart";
    case PowerRequest::kForcedEnd: return "forced end";
    case PowerRequest::kShutdown: return "shutdown";
    case PowerRequest::kStandby: return "standby";
  }
  return "unknown";
}

bool SystemPowerControl::Request(PowerRequest request, std::string* error) {
  switch (request) {
    case PowerRequest::kShutdown: return RunTool({"systemctl", "poweroff"}, error);
    case PowerRequest::kRestart: return RunTool({"systemctl", "reboot"}, error);
    case PowerRequest::kStandby: return RunTool({"systemctl", "suspend"}, error);
    case PowerRequest::kLogOff:
    case PowerRequest::kForcedEnd: return RunTool(EndSessionCommand(), error);
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return false;
}

bool RecordingPowerControl::Request(PowerRequest request, std::string*) {
  requests_.push_back(request);
  out_ << "power: " << PowerRequestName(request) << std::endl;
  return true;
}

bool RefusingPowerControl::Request(PowerRequest, std::string* error) {
  if (error) *error = reason_;
  return false;
}

PowerControl& PowerControlFromEnvironment() {
  // The lambda runs once, even with concurrent first callers, under the rules for function-local
  // statics; the object is never deleted, so the reference stays valid until the process ends.
  static PowerControl* const chosen = [] () -> PowerControl* {
    const char* setting = std::getenv("RVKRUN_POWER_BACKEND");
    const std::string_view name = setting ? setting : "";
    if (name.empty() || name == "system") return new SystemPowerControl;
    if (name == "record") return new RecordingPowerControl(std::cerr);
    return new RefusingPowerControl("RVKRUN_POWER_BACKEND names no known backend: " + std::string(name));
  }();
  return *chosen;
}

PowerControl& NoPowerControl() {
  static RefusingPowerControl none("no power backend was given to the engine");
  return none;
}

}  // namespace rvk::platform
