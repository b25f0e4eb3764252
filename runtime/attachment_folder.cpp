/*
 * Creates a per-run folder named "PID-hexdigits" in the "attachments" subfolder of the user
 * runtime folder, writes attachment files into it through its descriptor, and deletes it again.
 * Create must succeed before Write, which refuses while fd_ is negative. RemoveAll closes both
 * descriptors, deletes the folder and clears every field, so calling it again does nothing. Before
 * making its own folder, Create removes every folder whose leading PID names no running process.
 */
#include "runtime/attachment_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#include "lang/text/utf.h"
#include "platform/user_runtime_folder.h"

namespace rvk::runtime {

namespace {

// Removes the folders of runs whose process no longer exists (killed before they could clean up).
void RemoveFoldersOfEndedRuns(int parentFd) {
  // The listing works on a duplicate because closedir also closes the descriptor fdopendir took,
  // and parentFd must stay open for the removals; if dup or fdopendir fails, the sweep is skipped.
  const int listFd = dup(parentFd);
  DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (dir == nullptr) {
    if (listFd >= 0) close(listFd);
    return;
  }
  // Names are collected first and removed only after closedir, so nothing is deleted while the
  // directory is still being read.
  std::vector<std::string> ended;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const size_t dash = name.find('-');
    // "." and "..", and names with no dash or starting with one, are skipped.
    if (dash == std::string::npos || dash == 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    // The number must end exactly at the first dash: for "1234-ab12" strtol stops at offset 4, the
    // dash, so PID 1234 is checked; "12x-ab" stops at 2 and is skipped.
    if (end != name.c_str() + dash || pid <= 0) continue;
    // Signal 0 only probes. Only ESRCH counts as gone, so EPERM (a live process of another user)
    // keeps the folder.
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ended.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : ended) platform::RemoveFlatFolder(parentFd, name);
}

}  // namespace

bool AttachmentFolder::Create(std::string& error) {
  platform::UserRuntimeFolder base = platform::OpenUserRuntimeFolder();
  if (base.fd < 0) {
    error = base.error;
    return false;
  }
  // On failure the error is prefixed with the runtime folder's path; base.fd is closed either way.
  parentFd_ = platform::OpenPrivateSubfolder(base.fd, "attachments", error);
  close(base.fd);
  if (parentFd_ < 0) {
    error = base.path + "/" + error;
    return false;
  }
  RemoveFoldersOfEndedRuns(parentFd_);
  // Up to 16 names are tried; only EEXIST retries with a fresh suffix, and any other failure ends
  // the loop.
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) break;
    char suffix[13];
    // Six random bytes give 12 hex digits in the 13-byte suffix; each snprintf writes two digits
    // and a NUL, which the next one overwrites.
    for (size_t i = 0; i < sizeof random; ++i) std::snprintf(suffix + 2 * i, 3, "%02x", random[i]);
    const std::string name = std::to_string(getpid()) + "-" + suffix;
    if (mkdirat(parentFd_, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // O_NOFOLLOW means a link put in place of the new name after mkdirat is not followed.
    fd_ = openat(parentFd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) break;
    name_ = name;
    path_ = base.path + "/attachments/" + name + "/";
    return true;
  }
  // errno here is left by whichever call failed last: getrandom, mkdirat, openat, or EEXIST after
  // 16 clashes.
  error = base.path + "/attachments: cannot make a folder for this run: " + std::strerror(errno);
  return false;
}

bool AttachmentFolder::Write(const Text& name, std::string_view data, std::string& error) {
  const std::string fileName = text::ToUtf8(name);
  if (fd_ < 0) {
    error = "no attachment folder";
    return false;
  }
  // A later attachment of the same name replaces the earlier one.
  unlinkat(fd_, fileName.c_str(), 0);
  // After the unlink, O_EXCL makes a new file, never opening an existing entry or a link left
  // under the name.
  const int file = openat(fd_, fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (file < 0) {
    error = std::strerror(errno);
    return false;
  }
  while (!data.empty()) {
    const ssize_t written = write(file, data.data(), data.size());
    // Interrupted writes are retried; a partial write shortens the view and loops.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = std::strerror(errno);
      close(file);
      // A failed write removes the half-written file, so no truncated attachment stays behind.
      unlinkat(fd_, fileName.c_str(), 0);
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  // A failing close also counts as a failed write and removes the file.
  if (close(file) != 0) {
    error = std::strerror(errno);
    unlinkat(fd_, fileName.c_str(), 0);
    return false;
  }
  return true;
}

std::string AttachmentFolder::PathOf(const Text& name) const { return path_ + text::ToUtf8(name); }

void AttachmentFolder::RemoveAll() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (parentFd_ >= 0) {
    // An empty name_ means Create never made a folder, so there is nothing to delete.
    if (!name_.empty()) platform::RemoveFlatFolder(parentFd_, name_);
    close(parentFd_);
    parentFd_ = -1;
  }
  name_.clear();
  path_.clear();
}

}  // namespace rvk::runtime
