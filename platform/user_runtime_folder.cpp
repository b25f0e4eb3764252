#include "platform/user_runtime_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rvk::platform {

namespace {

std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Opens a folder without following a link at its last step and checks that only we can use it.
int OpenChecked(int parentFd, const std::string& name, const std::string& shownPath, std::string& error) {
  if (mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
    error = Reason("cannot make", shownPath);
    return -1;
  }
  const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ELOOP || errno == ENOTDIR ? shownPath + " is not a folder of its own (a link or a file)"
                                               : Reason("cannot open", shownPath);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = shownPath + " is not a folder";
  } else if (info.st_uid != geteuid()) {
    error = shownPath + " belongs to another user";
  } else if ((info.st_mode & 077) != 0) {
    error = shownPath + " is open to other users (it must have mode 0700)";
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

}  // namespace

UserRuntimeFolder OpenUserRuntimeFolder() {
  UserRuntimeFolder folder;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  std::string parent;
  std::string name;
  if (runtimeDir != nullptr && runtimeDir[0] == '/') {
    parent = runtimeDir;
    name = "rvkrun";
  } else {
    parent = "/tmp";
    name = "rvkrun-" + std::to_string(geteuid());
  }
  folder.path = parent + "/" + name;
  const int parentFd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parentFd < 0) {
    folder.error = Reason("cannot open", parent);
    return folder;
  }
  folder.fd = OpenChecked(parentFd, name, folder.path, folder.error);
  close(parentFd);
  return folder;
}

int OpenPrivateSubfolder(int parentFd, std::string_view name, std::string& error) {
  return OpenChecked(parentFd, std::string(name), std::string(name), error);
}

bool RemoveFlatFolder(int parentFd, const std::string& name) {
  const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* dir = fdopendir(fd)) {
      std::vector<std::string> entries;
      while (const dirent* entry = readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") entries.push_back(entryName);
      }
      for (const std::string& entry : entries) unlinkat(dirfd(dir), entry.c_str(), 0);  // folders stay
      closedir(dir);
    } else {
      close(fd);
    }
  }
  return unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace rvk::platform
