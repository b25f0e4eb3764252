#include "platform/self_process.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace rvk::platform {

namespace {

std::string ReadLink(const std::string& path) {
  char buffer[4096];
  const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace

std::string ExecutablePath() { return ReadLink("/proc/self/exe"); }

std::optional<std::time_t> ExecutableModificationTime() {
  struct stat info {};
  const std::string path = ExecutablePath();
  if (path.empty() || stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_mtime;
}

bool AnotherInstanceRunning() {
  struct stat self {};
  if (stat("/proc/self/exe", &self) != 0) return false;
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  const long me = static_cast<long>(getpid());
  bool found = false;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (*end != '\0' || pid <= 0 || pid == me) continue;
    struct stat other {};
    const std::string exe = "/proc/" + std::string(entry->d_name) + "/exe";
    if (stat(exe.c_str(), &other) == 0 && other.st_dev == self.st_dev && other.st_ino == self.st_ino) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

}  // namespace rvk::platform
