// Programs the runtime starts (起動, 起動して待): started from an argument list without a shell, in a process group
// of their own (a Ctrl+C meant for the runtime does not reach them), and reaped when they end, so that no ended
// child lingers as a zombie.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rvk::platform {

struct StartedChild {
  pid_t pid = -1;
  int error = 0;  // errno when it could not be started (ENOENT, EACCES, ENOEXEC …)
};

// argv[0] is the program's path. The child's working folder is `folder` when not empty.
StartedChild StartChild(const std::vector<std::string>& argv, const std::string& folder = {});

// Waits up to `timeout` for a started child to end; its exit code (128 + signal when a signal ended it) once it
// has, nothing while it runs. A child that is no child of ours reads as ended with -1.
std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds timeout);

// Reaps every started child that has ended meanwhile.
void ReapEndedChildren();

// Runs a helper program (searched on PATH) to its end with its output discarded; its exit code, or -1 when it
// could not be started.
int RunHelper(const std::vector<std::string>& argv);

}  // namespace rvk::platform
