/*
 * These helpers read files whole within a size bound and turn errno values into the language's
 * error messages for the file commands. ReadWholeFile opens without blocking and accepts only
 * regular files. It checks the size against the limit before reading and again while reading, so
 * callers can tell EISDIR, EINVAL and EFBIG apart. ReportReadFailure maps those codes to errors
 * 201, 204, 210 or the text-too-long stop. The two ReportWriteFailure overloads route a
 * registry-store refusal to its own message and anything else to 202 or 203. RefuseRegistryStore
 * is checked before writing.
 */
#include "library/files/file_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "lang/engine/binding.h"
#include "lang/engine/text_limit.h"
#include "lang/text/utf.h"
#include "platform/registry_store.h"

namespace rvk::library::files {

namespace {

constexpr TextView kRegistryStoreRefusal =
    u"「%1」は、このランタイムのレジストリの保存先なので、ファイルの命令では書き込み・移動・削除できません。";
constexpr TextView kOperationFailure = u"ファイルの操作ができませんでした。\\n%1";

}  // namespace

// A longer list is kept whole, so `count` is only a minimum.
std::vector<Text> ArgumentSlots(const Text& argument, size_t count) {
  std::vector<Text> slots = engine::SplitArguments(argument);
  if (slots.size() < count) slots.resize(count);
  return slots;
}

bool ReadWholeFile(const std::string& nativePath, std::string& bytes, int& error, size_t maxBytes) {
  // The output is cleared first, so every false return leaves `bytes` empty.
  bytes.clear();
  if (nativePath.empty()) {
    error = ENOENT;
    return false;
  }
  // Non-blocking, so a named pipe without a writer cannot hold the program at the open.
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Folders, pipes and devices are no files to read whole: /dev/zero would never end.
    error = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  // A file already over the limit is refused before any byte is read. The default limit is
  // SIZE_MAX.
  if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
    error = EFBIG;
    ::close(fd);
    return false;
  }
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A read interrupted by a signal is retried and is not a failure.
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    // The chunk is compared with the room left, not with bytes.size() + got, so the sum cannot
    // overflow. For example, with a limit of 100, 90 bytes read and a chunk of 20, 20 > 10 gives
    // EFBIG.
    if (static_cast<size_t>(got) > maxBytes - bytes.size()) {
      // The file grew while it was read.
      error = EFBIG;
      ::close(fd);
      bytes.clear();
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

void ReportReadFailure(engine::Engine& engine, const Text& fileName, int error) {
  if (error == EFBIG) {
    // Larger than any text may be: the same runaway stop as a text grown without end.
    engine::StopTextTooLong(engine, fileName);
    return;
  }
  // A missing folder along the path or an over-long name counts as a missing file.
  const bool missing = error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
  if (missing && fileName == u"0") {
    engine.ReportError(204, engine::kWarningIcon, fileName);
  } else if (missing) {
    engine.ReportError(201, engine::kWarningIcon, fileName);
  } else {
    engine.ReportError(210, engine::kWarningIcon, fileName);
  }
}

void ReportWriteFailure(engine::Engine& engine, const Text& fileName, int error, const std::string& description) {
  // An empty name, an embedded NUL or an over-long name gives 202 with the name. Every other
  // failure gives 203 with the description instead of the name.
  if (fileName.empty() || error == ENAMETOOLONG || fileName.find(u'\0') != Text::npos) {
    engine.ReportError(202, engine::kStopIcon, fileName);
  } else {
    engine.ReportError(203, engine::kStopIcon, text::FromUtf8(description));
  }
}

void ReportWriteFailure(engine::Engine& engine, const Text& fileName, const platform::WriteResult& failure) {
  if (failure.registryStore) {
    ReportRegistryStoreRefusal(engine, fileName);
  } else {
    ReportWriteFailure(engine, fileName, failure.error, failure.message);
  }
}

void ReportRegistryStoreRefusal(engine::Engine& engine, const Text& written) {
  engine.ReportErrorText(Text(kRegistryStoreRefusal), 0, engine::kStopIcon, written);
}

bool RefuseRegistryStore(engine::Engine& engine, const Text& written, const std::string& nativePath,
                         bool holdingFolders) {
  if (nativePath.empty()) return false;
  // Without `holdingFolders`, only the store's own files are refused; with it, folders containing
  // the store are refused too.
  if (!platform::IsRegistryStoreFile(nativePath) && !(holdingFolders && platform::HoldsRegistryStore(nativePath))) {
    return false;
  }
  ReportRegistryStoreRefusal(engine, written);
  return true;
}

void ReportOperationFailure(engine::Engine& engine, const Text& written, const std::string& description) {
  Text detail = written;
  // The description follows a CR LF only when there is one.
  if (!description.empty()) detail += u"\r\n" + text::FromUtf8(description);
  engine.ReportErrorText(Text(kOperationFailure), 0, engine::kStopIcon, detail);
}

Text ErrorDescription(int error) { return text::FromUtf8(std::strerror(error)); }

}  // namespace rvk::library::files
