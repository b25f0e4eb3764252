/*
 * Reads a whole program file into memory after checking, on the already opened descriptor, that it
 * is a regular file no larger than kLargestProgramFile, so the checks and the read concern the
 * same file even if the path is replaced meanwhile.
 */
#include "platform/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rvk::platform {

bool ReadProgramFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    error = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    error = "a folder, not a program file";
    ok = false;
  } else if (!S_ISREG(info.st_mode)) {
    error = "not a regular file (a device, a pipe or a socket)";
    ok = false;
  } else if (static_cast<uintmax_t>(info.st_size) > kLargestProgramFile) {
    error = "larger than a program file may be (256 MB)";
    ok = false;
  }
  if (ok) {
    // The size only reserves memory: the loop reads until end of file, so a file that shrinks or
    // grows after fstat is read as it then is.
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = std::strerror(errno);
        ok = false;
        break;
      }
      if (got == 0) break;
      if (static_cast<size_t>(got) > kLargestProgramFile - bytes.size()) {
        error = "larger than a program file may be (256 MB)";  // it grew while it was read
        ok = false;
        break;
      }
      bytes.append(buffer, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  // On every failure the caller gets an empty string, never a partly read file.
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace rvk::platform
