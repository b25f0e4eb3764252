#include "platform/file_writing.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>

#include "platform/registry_store.h"

namespace rvk::platform {

namespace {

WriteFault injectedFault = WriteFault::kNone;
void (*resolvedHook)() = nullptr;
constexpr size_t kBufferSize = 1 << 16;
constexpr int kMostLinkHops = 40;

WriteResult Failure(int error, const std::string& step, const std::string& path) {
  return {false, error, step + " " + path + ": " + std::strerror(error)};
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, for the steps whose close can report a failure.
  int Close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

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

// Reads up to `size` bytes; the injected read fault fails every read with EIO.
ssize_t ReadSome(int fd, char* buffer, size_t size) {
  for (;;) {
    if (injectedFault == WriteFault::kReadFails) {
      errno = EIO;
      return -1;
    }
    const ssize_t got = ::read(fd, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got;
  }
}

// Copies what is left of `from` to `to`; false with errno set, `readFailed` telling which side failed.
bool CopyStream(int from, int to, bool& readFailed) {
  char buffer[kBufferSize];
  for (;;) {
    const ssize_t got = ReadSome(from, buffer, sizeof buffer);
    if (got < 0) {
      readFailed = true;
      return false;
    }
    if (got == 0) return true;
    if (injectedFault == WriteFault::kNoSpace) {
      errno = ENOSPC;
      readFailed = false;
      return false;
    }
    if (!WriteAll(to, std::string_view(buffer, static_cast<size_t>(got)))) {
      readFailed = false;
      return false;
    }
  }
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RealPath(const std::string& path) {
  std::string resolved;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    resolved = real;
    std::free(real);
  }
  return resolved;
}

// A target resolved once: its folder open (O_PATH) and its name in that folder.
struct Target {
  std::string path;  // the resolved path, for messages
  Descriptor folder;
  std::string name;
  bool exists = false;
  struct stat info {};
};

// Follows links to the file `requested` names (a link to a file that does not exist yet names that file), then
// opens the folder that holds it. Everything after works relative to that folder.
WriteResult Resolve(const std::string& requested, Target& target) {
  std::string path = requested;
  for (int hop = 0;; ++hop) {
    if (const std::string real = RealPath(path); !real.empty()) {
      path = real;
      break;
    }
    const std::string folder = RealPath(FolderOf(path));
    if (folder.empty()) return Failure(errno, "cannot create a file in", FolderOf(path));
    path = (folder == "/" ? "" : folder) + "/" + NameOf(path);
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
    if (length < 0) break;  // not a link: a new file in an existing folder
    if (hop == kMostLinkHops) return Failure(ELOOP, "cannot write", requested);
    const std::string to(link, static_cast<size_t>(length));
    path = to.starts_with('/') ? to : folder + "/" + to;
  }
  target.path = path;
  target.name = NameOf(path);
  if (target.name.empty() || target.name == "." || target.name == "..") return Failure(EISDIR, "cannot write", path);
  target.folder = Descriptor(::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!target.folder.valid()) return Failure(errno, "cannot write", path);
  if (resolvedHook) resolvedHook();
  if (::fstatat(target.folder.get(), target.name.c_str(), &target.info, AT_SYMLINK_NOFOLLOW) == 0) {
    target.exists = true;
  } else if (errno != ENOENT) {
    return Failure(errno, "cannot write", path);
  }
  // A link here now was put in after the path was resolved: nothing is written through it.
  if (target.exists && S_ISLNK(target.info.st_mode)) return Failure(ELOOP, "cannot write", path);
  return {};
}

// What the target must be before anything is written to it.
WriteResult CheckWritable(const Target& target) {
  if (IsRegistryStoreEntry(target.folder.get(), target.name)) {
    WriteResult refused = Failure(EPERM, "cannot write", target.path);
    refused.registryStore = true;
    return refused;
  }
  if (!target.exists) return {};
  if (S_ISDIR(target.info.st_mode)) return Failure(EISDIR, "cannot write", target.path);
  if (!S_ISREG(target.info.st_mode)) {
    return {false, EINVAL, "cannot write " + target.path + ": not a regular file (a device, a pipe or a socket)"};
  }
  // Replacing by rename needs only the folder's permission: a read-only file, or one the caller may not write,
  // must still refuse, as writing into it would.
  if ((target.info.st_mode & 0222) == 0 ||
      ::faccessat(target.folder.get(), target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    return Failure(EACCES, "cannot write", target.path);
  }
  return {};
}

// Opens the target itself for writing, checking that it is still the file that was checked.
Descriptor OpenChecked(const Target& target, int flags, WriteResult& failure) {
  Descriptor fd(::openat(target.folder.get(), target.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd.valid()) {
    failure = Failure(errno, "cannot write", target.path);
    return fd;
  }
  struct stat now {};
  if (::fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
      (target.exists && (now.st_dev != target.info.st_dev || now.st_ino != target.info.st_ino))) {
    failure = Failure(EAGAIN, "cannot write (the file was replaced meanwhile)", target.path);
    return Descriptor();
  }
  return fd;
}

// Removes temporary files that killed processes of this user left in the folder: once per folder and process.
void RemoveStaleTemporaries(int folder, const std::string& path) {
  static std::set<std::tuple<dev_t, ino_t, std::string>> swept;
  struct stat info {};
  if (::fstat(folder, &info) != 0 || !swept.insert({info.st_dev, info.st_ino, path}).second) return;
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTemporaryPrefix)) continue;
    const std::string_view rest = name.substr(kTemporaryPrefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos) continue;
    long pid = 0;
    bool digits = true;
    for (char c : rest.substr(0, dash)) {
      digits = digits && c >= '0' && c <= '9' && pid < 100000000;
      pid = pid * 10 + (c - '0');
    }
    if (!digits || pid == ::getpid()) continue;
    struct stat file {};
    if (::fstatat(listing, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode) ||
        file.st_uid != ::geteuid()) {
      continue;
    }
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlinkat(listing, entry->d_name, 0);
  }
  ::closedir(entries);
}

// A new temporary file beside the target, readable and writable by the user only: a replacement's new content
// (kTemporaryPrefix, removed when found stale), or the old content kept while writing in place (kKeptPrefix,
// never removed by anyone else: after a crash it may be the only whole copy).
Descriptor MakeTemporary(const Target& target, std::string& name, WriteResult& failure,
                         std::string_view prefix = kTemporaryPrefix) {
  if (injectedFault == WriteFault::kFolderNotWritable) {
    failure = Failure(EACCES, "cannot create a file in", FolderOf(target.path));
    return Descriptor();
  }
  RemoveStaleTemporaries(target.folder.get(), FolderOf(target.path));
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(std::rand());
    }
    name = std::string(prefix) + std::to_string(::getpid()) + "-";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    Descriptor fd(::openat(target.folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.valid()) return fd;
    if (errno != EEXIST) break;
  }
  failure = Failure(errno, "cannot create a file in", FolderOf(target.path));
  return Descriptor();
}

// The last step of a replacement by rename: the temporary file, written and synced, takes the target's place.
WriteResult PutInPlace(const Target& target, Descriptor& temporary, const std::string& temporaryName) {
  const auto abandon = [&](int error, const std::string& step) {
    temporary.Reset();
    ::unlinkat(target.folder.get(), temporaryName.c_str(), 0);
    return Failure(error, step, target.path);
  };
  if (::fsync(temporary.get()) != 0) return abandon(errno, "cannot write");
  if (temporary.Close() != 0) return abandon(errno, "cannot write");
  if (injectedFault == WriteFault::kReplaceFails) return abandon(EBUSY, "cannot replace");
  if (::renameat(target.folder.get(), temporaryName.c_str(), target.folder.get(), target.name.c_str()) != 0) {
    return abandon(errno, "cannot replace");
  }
  return {};
}

void SetNewFileMode(int fd) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

// Writing in place: the old content goes to a temporary file first, kept until the new content is on disk; when
// writing fails, the old content is written back (and the temporary file kept if even that fails).
class InPlaceWrite {
 public:
  explicit InPlaceWrite(const Target& target) : target_(target) {}

  // Opens the target and keeps its old content; false with `failure` set when that cannot be done.
  bool Begin(WriteResult& failure) {
    file_ = OpenChecked(target_, O_RDWR, failure);
    if (!file_.valid()) return false;
    backup_ = MakeTemporary(target_, backupName_, failure, kKeptPrefix);
    if (!backup_.valid()) return false;
    bool readFailed = false;
    if (!CopyStream(file_.get(), backup_.get(), readFailed) || ::fsync(backup_.get()) != 0) {
      failure = Failure(errno, readFailed ? "cannot read" : "cannot keep the old content of", target_.path);
      Discard();
      return false;
    }
    return true;
  }

  int file() const { return file_.get(); }

  // After the new content was written from the start of the file: cut it to its new end and sync it. When it was
  // not written (`error`, in `step`), the old content goes back.
  WriteResult Finish(bool written, int error, const std::string& step = "cannot write") {
    if (written) {
      const off_t end = ::lseek(file_.get(), 0, SEEK_CUR);
      if (end < 0 || ::ftruncate(file_.get(), end) != 0 || ::fsync(file_.get()) != 0) {
        written = false;
        error = errno;
      }
    }
    if (written) {
      Discard();
      return {};
    }
    WriteResult failure = Failure(error, step, target_.path);
    if (Restore()) {
      Discard();
    } else {
      failure.message += "; its old content is kept in " + FolderOf(target_.path) + "/" + backupName_;
    }
    return failure;
  }

 private:
  bool Restore() {
    if (::lseek(backup_.get(), 0, SEEK_SET) != 0 || ::lseek(file_.get(), 0, SEEK_SET) != 0) return false;
    const WriteFault fault = std::exchange(injectedFault, WriteFault::kNone);
    bool readFailed = false;
    const bool copied = CopyStream(backup_.get(), file_.get(), readFailed);
    injectedFault = fault;
    const off_t end = ::lseek(file_.get(), 0, SEEK_CUR);
    return copied && end >= 0 && ::ftruncate(file_.get(), end) == 0 && ::fsync(file_.get()) == 0;
  }

  void Discard() {
    backup_.Reset();
    if (!backupName_.empty()) ::unlinkat(target_.folder.get(), backupName_.c_str(), 0);
  }

  const Target& target_;
  Descriptor file_;
  Descriptor backup_;
  std::string backupName_;
};

// Another name of the file (a hard link), or another user's file: replacing it by rename would split the names
// or make the file the writer's own.
bool WrittenInPlace(const Target& target) {
  return target.exists && (target.info.st_nlink > 1 || target.info.st_uid != ::geteuid());
}

WriteResult Append(const Target& target, std::string_view bytes) {
  WriteResult failure;
  if (injectedFault == WriteFault::kFolderNotWritable && !target.exists) {
    return Failure(EACCES, "cannot create a file in", FolderOf(target.path));
  }
  Descriptor fd = OpenChecked(target, O_WRONLY | O_APPEND | (target.exists ? 0 : O_CREAT | O_EXCL), failure);
  if (!fd.valid()) return failure;
  struct stat before {};
  ::fstat(fd.get(), &before);
  if (injectedFault != WriteFault::kNoSpace && WriteAll(fd.get(), bytes)) return {};
  int error = errno;
  if (injectedFault == WriteFault::kNoSpace) {
    WriteAll(fd.get(), bytes.substr(0, bytes.size() / 2));
    error = ENOSPC;
  }
  // Cut back to where it was, so no half line stays; a file this append made goes again.
  if (target.exists) {
    ::ftruncate(fd.get(), before.st_size);
  } else {
    fd.Reset();
    ::unlinkat(target.folder.get(), target.name.c_str(), 0);
  }
  return Failure(error, "cannot write", target.path);
}

WriteResult ReplaceInPlace(const Target& target, std::string_view bytes) {
  InPlaceWrite write(target);
  WriteResult failure;
  if (!write.Begin(failure)) return failure;
  if (::lseek(write.file(), 0, SEEK_SET) != 0) return write.Finish(false, errno);
  if (injectedFault == WriteFault::kNoSpace) {
    WriteAll(write.file(), bytes.substr(0, bytes.size() / 2));
    return write.Finish(false, ENOSPC);
  }
  const bool written = WriteAll(write.file(), bytes);
  return write.Finish(written, errno);
}

WriteResult ReplaceByRename(const Target& target, std::string_view bytes) {
  WriteResult failure;
  std::string temporaryName;
  Descriptor temporary = MakeTemporary(target, temporaryName, failure);
  if (!temporary.valid()) return failure;
  const auto abandon = [&](int error) {
    temporary.Reset();
    ::unlinkat(target.folder.get(), temporaryName.c_str(), 0);
    return Failure(error, "cannot write", target.path);
  };
  if (injectedFault == WriteFault::kNoSpace) {
    WriteAll(temporary.get(), bytes.substr(0, bytes.size() / 2));
    return abandon(ENOSPC);
  }
  if (!WriteAll(temporary.get(), bytes)) return abandon(errno);
  if (target.exists) {
    // The group too, where the user may give it (a member of it); the owner is the user's own here.
    [[maybe_unused]] const int ignored = ::fchown(temporary.get(), static_cast<uid_t>(-1), target.info.st_gid);
    ::fchmod(temporary.get(), target.info.st_mode & 07777);
  } else {
    SetNewFileMode(temporary.get());
  }
  return PutInPlace(target, temporary, temporaryName);
}

}  // namespace

void InjectWriteFaultForTests(WriteFault fault) { injectedFault = fault; }
void OnResolvedForTests(void (*hook)()) { resolvedHook = hook; }

WriteResult WriteFileWhole(const std::string& requested, std::string_view bytes, WriteMode mode) {
  Target target;
  if (WriteResult resolved = Resolve(requested, target); !resolved.ok) return resolved;
  if (WriteResult writable = CheckWritable(target); !writable.ok) return writable;
  if (mode == WriteMode::kAppend) return Append(target, bytes);
  if (WrittenInPlace(target)) return ReplaceInPlace(target, bytes);
  return ReplaceByRename(target, bytes);
}

WriteResult CopyFileWhole(const std::string& from, const std::string& requested) {
  // Non-blocking, so a named pipe without a writer cannot hold the copy at the open.
  Descriptor source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!source.valid()) return Failure(errno, "cannot read", from);
  struct stat sourceInfo {};
  if (::fstat(source.get(), &sourceInfo) != 0) return Failure(errno, "cannot read", from);
  if (S_ISDIR(sourceInfo.st_mode)) return Failure(EISDIR, "cannot read", from);
  if (!S_ISREG(sourceInfo.st_mode)) {
    return {false, EINVAL, "cannot read " + from + ": not a regular file (a device, a pipe or a socket)"};
  }

  Target target;
  if (WriteResult resolved = Resolve(requested, target); !resolved.ok) return resolved;
  if (WriteResult writable = CheckWritable(target); !writable.ok) return writable;
  if (target.exists && target.info.st_dev == sourceInfo.st_dev && target.info.st_ino == sourceInfo.st_ino) {
    return {false, EINVAL, "cannot copy " + from + " onto " + target.path + ": they are the same file"};
  }
  if (WrittenInPlace(target)) {
    InPlaceWrite write(target);
    WriteResult failure;
    if (!write.Begin(failure)) return failure;
    if (::lseek(write.file(), 0, SEEK_SET) != 0) return write.Finish(false, errno);
    bool readFailed = false;
    if (!CopyStream(source.get(), write.file(), readFailed)) {
      const int error = errno;
      return write.Finish(false, error, readFailed ? "cannot read " + from + " for" : "cannot write");
    }
    WriteResult result = write.Finish(true, 0);
    if (result.ok) {
      const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
      ::futimens(write.file(), times);
    }
    return result;
  }

  WriteResult failure;
  std::string temporaryName;
  Descriptor temporary = MakeTemporary(target, temporaryName, failure);
  if (!temporary.valid()) return failure;
  bool readFailed = false;
  if (!CopyStream(source.get(), temporary.get(), readFailed)) {
    const int error = errno;
    temporary.Reset();
    ::unlinkat(target.folder.get(), temporaryName.c_str(), 0);
    return Failure(error, readFailed ? "cannot read " + from + " for" : "cannot write", target.path);
  }
  ::fchmod(temporary.get(), sourceInfo.st_mode & 07777);
  const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  ::futimens(temporary.get(), times);
  return PutInPlace(target, temporary, temporaryName);
}

}  // namespace rvk::platform
