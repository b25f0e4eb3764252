/*
 * Starts programs with posix_spawn and keeps the pids of started, unreaped children in a
 * mutex-guarded set, so every start and every wait can reap whatever has ended without blocking.
 * StartChild records a pid only after a successful spawn. Reap drops it once waitpid reports it or
 * fails, and ReapEndedChildren sweeps the whole set. RunHelper stands apart: it searches PATH,
 * blocks until the helper ends and never touches the set.
 */
#include "platform/child_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace rvk::platform {

namespace {

std::mutex gChildrenMutex;
std::set<pid_t> gChildren;  // started and not reaped yet

// Gives a shell-style code: a normal exit gives its status, a signal gives 128 plus its number
// (signal 9 gives 137), anything else gives -1.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reaps the child when it has ended.
std::optional<int> Reap(pid_t pid) {
  int status = 0;
  pid_t done = 0;
  do {
    // WNOHANG turns the wait into a poll, where 0 means still running; the EINTR retry keeps an
    // interrupting signal from reading as a failure.
    done = waitpid(pid, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done == 0) return std::nullopt;
  std::lock_guard lock(gChildrenMutex);
  gChildren.erase(pid);
  // A negative result, such as a pid that is no child or was already reaped, also drops the pid
  // and reads as ended with -1.
  return done == pid ? ExitCodeOf(status) : -1;
}

}  // namespace

StartedChild StartChild(const std::vector<std::string>& argv, const std::string& folder) {
  // Each start first sweeps ended children, so children nobody waited on are reaped here at the
  // latest.
  ReapEndedChildren();
  StartedChild result;
  if (argv.empty()) {
    result.error = ENOENT;
    return result;
  }
  std::vector<char*> arguments;
  // posix_spawn takes non-const char pointers; the strings stay owned by argv for the call, and
  // the list ends with the null it needs.
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  // The child starts with nothing blocked, with SIGINT, SIGTERM and SIGPIPE at their default
  // action whatever the runtime set, and as leader of a new process group (pgroup 0).
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] must be a path; the failure comes back as the
  // return value, not in errno.
  const int error = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.error = error;
    return result;
  }
  {
    std::lock_guard lock(gChildrenMutex);
    gChildren.insert(pid);
  }
  result.pid = pid;
  return result;
}

std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  // A child that has already ended is returned at once, without opening a descriptor.
  if (std::optional<int> code = Reap(pid)) return code;
  // A process descriptor wakes the wait the moment the child ends; without one, the wait is a plain pause.
  const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (descriptor >= 0) {
    pollfd watch{descriptor, POLLIN, 0};
    // Whether poll woke or timed out is not checked, because the Reap below decides either way.
    poll(&watch, 1, static_cast<int>(timeout.count()));
    close(descriptor);
  } else {
    std::this_thread::sleep_for(timeout);
  }
  return Reap(pid);
}

void ReapEndedChildren() {
  std::set<pid_t> children;
  {
    std::lock_guard lock(gChildrenMutex);
    // Reap is called on a copy of the set, because it locks the mutex itself and erases from the
    // set.
    children = gChildren;
  }
  for (pid_t pid : children) Reap(pid);
}

// Spawned with no attributes, the helper inherits the runtime's signal setup and process group;
// its pid never enters the set, so the blocking waitpid below reaps it.
int RunHelper(const std::vector<std::string>& argv) {
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  // Only EINTR is retried; any other wait failure gives -1, the same as a failed start.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitCodeOf(status);
}

}  // namespace rvk::platform
