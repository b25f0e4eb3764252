#include "platform/file_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// Replacing by rename needs only the folder's permission: a read-only file, or one the caller may not write, must
// still refuse, as writing into it would.
bool MayWrite(const std::string& path, const struct stat& existing) {
  return (existing.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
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
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Failure(EISDIR, "cannot write", path);
  if (exists && !MayWrite(path, existing)) return Failure(EACCES, "cannot write", path);

  std::string content;
  if (mode == WriteMode::kAppend) {
    // The old content must be read whole: a file that cannot be read (no read permission, an I/O error) would
    // otherwise be replaced by the appended bytes alone. Only a file that is not there starts empty.
    const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (old < 0 && errno != ENOENT) return Failure(errno, "cannot read", path);
    if (old >= 0) {
      char buffer[1 << 16];
      for (;;) {
        const ssize_t got = injectedFault == WriteFault::kReadFails ? -1 : ::read(old, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR && injectedFault != WriteFault::kReadFails) continue;
        if (got < 0) {
          const int error = injectedFault == WriteFault::kReadFails ? EIO : errno;
          ::close(old);
          return Failure(error, "cannot read", path);
        }
        if (got == 0) break;
        content.append(buffer, static_cast<size_t>(got));
      }
      ::close(old);
    }
    content.append(bytes);
    bytes = content;
  }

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

WriteResult CopyFileWhole(const std::string& from, const std::string& requested) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return Failure(errno, "cannot read", from);
  struct stat sourceInfo {};
  if (::fstat(source, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) {
    const int error = S_ISDIR(sourceInfo.st_mode) ? EISDIR : errno;
    ::close(source);
    return Failure(error, "cannot read", from);
  }
  std::string path = requested;
  if (char* resolved = ::realpath(requested.c_str(), nullptr)) {
    path = resolved;
    std::free(resolved);
  }
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && (S_ISDIR(existing.st_mode) || !MayWrite(path, existing))) {
    ::close(source);
    return Failure(S_ISDIR(existing.st_mode) ? EISDIR : EACCES, "cannot write", path);
  }
  if (injectedFault == WriteFault::kFolderNotWritable) {
    ::close(source);
    return Failure(EACCES, "cannot create a file in", FolderOf(path));
  }
  std::string temporary = FolderOf(path) + "/.rvkrun-write-XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    const int error = errno;
    ::close(source);
    return Failure(error, "cannot create a file in", FolderOf(path));
  }
  const auto abandon = [&](int error, const std::string& step) {
    ::close(fd);
    ::close(source);
    ::unlink(temporary.c_str());
    return Failure(error, step, path);
  };
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = injectedFault == WriteFault::kReadFails ? -1 : ::read(source, buffer, sizeof buffer);
    if (got < 0) {
      if (injectedFault == WriteFault::kReadFails) return abandon(EIO, "cannot read " + from + " for");
      if (errno == EINTR) continue;
      return abandon(errno, "cannot read " + from + " for");
    }
    if (got == 0) break;
    if (injectedFault == WriteFault::kNoSpace) return abandon(ENOSPC, "cannot write");
    if (!WriteAll(fd, std::string_view(buffer, static_cast<size_t>(got)))) return abandon(errno, "cannot write");
  }
  if (::fsync(fd) != 0) return abandon(errno, "cannot write");
  ::fchmod(fd, sourceInfo.st_mode & 07777);
  const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  ::futimens(fd, times);
  ::close(source);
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
