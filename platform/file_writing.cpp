#include "platform/file_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace rvk::platform {

namespace {

WriteFault injectedFault = WriteFault::kNone;

WriteResult Failure(int error, const std::string& step, const std::string& path) {
  return {false, error, step + " " + path + ": " + std::strerror(error)};
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

void InjectWriteFaultForTests(WriteFault fault) { injectedFault = fault; }

WriteResult WriteFileWhole(const std::string& requested, std::string_view bytes, WriteMode mode) {
  // Writing through a symbolic link replaces the file it points to, not the link.
  std::string path = requested;
  if (char* resolved = ::realpath(requested.c_str(), nullptr)) {
    path = resolved;
    std::free(resolved);
  }
  std::string content;
  if (mode == WriteMode::kAppend) {
    std::ifstream old(path, std::ios::binary);
    if (old) {
      std::ostringstream buffer;
      buffer << old.rdbuf();
      content = std::move(buffer).str();
    }
    content.append(bytes);
    bytes = content;
  }

  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Failure(EISDIR, "cannot write", path);

  if (injectedFault == WriteFault::kFolderNotWritable) return Failure(EACCES, "cannot create a file in", FolderOf(path));
  std::string temporary = FolderOf(path) + "/.rvkrun-write-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Failure(errno, "cannot create a file in", FolderOf(path));

  const auto abandon = [&](int error, const std::string& step) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return Failure(error, step, path);
  };
  if (injectedFault == WriteFault::kNoSpace) {
    WriteAll(fd, bytes.substr(0, bytes.size() / 2));
    return abandon(ENOSPC, "cannot write");
  }
  if (!WriteAll(fd, bytes)) return abandon(errno, "cannot write");
  if (::fsync(fd) != 0) return abandon(errno, "cannot write");
  if (exists) {
    ::fchmod(fd, existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(error, "cannot write", path);
  }
  if (injectedFault == WriteFault::kReplaceFails || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = injectedFault == WriteFault::kReplaceFails ? EBUSY : errno;
    ::unlink(temporary.c_str());
    return Failure(error, "cannot replace", path);
  }
  return {};
}

}  // namespace rvk::platform
