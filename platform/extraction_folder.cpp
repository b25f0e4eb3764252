/*
 * Writes an archive's entries below one root folder, which it holds open as a descriptor. Each
 * operation works down from a duplicate of that descriptor with openat and O_NOFOLLOW, part by
 * part, and acts inside the last folder it reaches. A file goes through PendingFile, which owns
 * the parent folder and a randomly named temporary file in it. Commit renames the temporary file
 * onto the real name, and destroying an uncommitted one unlinks it. Failures return as messages
 * that name the path.
 */
#include "platform/extraction_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace rvk::platform {

namespace {

std::string Failure(const std::string& what, const std::string& name) {
  // errno is read before any string is built. ELOOP and ENOTDIR are what O_NOFOLLOW and
  // O_DIRECTORY report when a link or a file stands where a folder is expected.
  const int error = errno;
  if (error == ELOOP || error == ENOTDIR) return what + " " + name + ": a link or a file is in the way";
  return what + " " + name + ": " + std::strerror(error);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string path;
  // Builds a path for messages: {"a", "b"} gives "a/b".
  for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
  return path;
}

mode_t Umask() {
  // The umask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

}  // namespace

std::optional<ExtractionFolder> ExtractionFolder::Open(const std::string& path, std::string& failure) {
  // An existing folder is accepted. The root is opened with plain open, so a link given as the
  // root path is followed, unlike any link below it.
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    failure = Failure("cannot make the folder", path);
    return std::nullopt;
  }
  const int root = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    failure = Failure("cannot open the folder", path);
    return std::nullopt;
  }
  return ExtractionFolder(root);
}

// The moved-from object gets -1, so its destructor closes nothing.
ExtractionFolder::ExtractionFolder(ExtractionFolder&& other) noexcept : root_(other.root_) { other.root_ = -1; }

ExtractionFolder::~ExtractionFolder() {
  if (root_ >= 0) close(root_);
}

bool ExtractionFolder::FreeSpace(unsigned long long& bytes, unsigned long long& files) const {
  struct statvfs info {};
  if (fstatvfs(root_, &info) != 0) return false;
  // Available blocks times the fragment size: 1000 blocks of 4096 bytes give 4096000 bytes.
  bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  files = info.f_favail;
  return true;
}

int ExtractionFolder::OpenParent(const std::vector<std::string>& parts, bool make, std::string& failure) const {
  // A duplicate lets the loop close each folder as it steps down without ever closing the root.
  int folder = dup(root_);
  if (folder < 0) {
    failure = Failure("cannot open the folder", ".");
    return -1;
  }
  // Every part except the last is a folder; with a single part, the root's duplicate itself is
  // returned.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // EEXIST is accepted whatever the existing name is; the openat below refuses a file or a link
    // through O_DIRECTORY and O_NOFOLLOW.
    if (make && mkdirat(folder, parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
      failure = Failure("cannot make the folder", Joined({parts.begin(), parts.begin() + i + 1}));
      close(folder);
      return -1;
    }
    const int next = openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      failure = Failure("cannot open the folder", Joined({parts.begin(), parts.begin() + i + 1}));
      close(folder);
      return -1;
    }
    close(folder);
    folder = next;
  }
  return folder;
}

bool ExtractionFolder::MakeFolder(const std::vector<std::string>& parts, std::string& failure) {
  std::vector<std::string> withLeaf = parts;
  // With "." as the last part, OpenParent makes and opens every given part: {"a", "b"} makes a and
  // a/b.
  withLeaf.emplace_back(".");
  const int folder = OpenParent(withLeaf, true, failure);
  if (folder < 0) return false;
  close(folder);
  return true;
}

std::optional<ExtractionFolder::PendingFile> ExtractionFolder::StartFile(const std::vector<std::string>& parts,
                                                                        std::string& failure) {
  const int folder = OpenParent(parts, true, failure);
  if (folder < 0) return std::nullopt;
  // One generator for the process, seeded once; O_EXCL makes a taken name retry, up to 100 times,
  // instead of opening the existing file.
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = ".rvkrun-unpack-" + std::to_string(random());
    const int file = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file >= 0) return PendingFile(folder, file, temporary, parts.back());
    // Any error other than a taken name stops the retries.
    if (errno != EEXIST) break;
  }
  failure = Failure("cannot write", Joined(parts));
  close(folder);
  return std::nullopt;
}

ExtractionFolder::PendingFile::PendingFile(int folder, int file, std::string temporary, std::string name)
    : folder_(folder), file_(file), temporary_(std::move(temporary)), name_(std::move(name)) {}

ExtractionFolder::PendingFile::PendingFile(PendingFile&& other) noexcept
    : folder_(other.folder_), file_(other.file_), temporary_(std::move(other.temporary_)),
      name_(std::move(other.name_)) {
  // Both descriptors become -1, so the moved-from destructor neither closes nor unlinks anything.
  other.folder_ = other.file_ = -1;
}

ExtractionFolder::PendingFile::~PendingFile() {
  if (file_ >= 0) {
    close(file_);
    // Commit sets file_ to -1 first, so only an uncommitted temporary file is removed here.
    unlinkat(folder_, temporary_.c_str(), 0);
  }
  if (folder_ >= 0) close(folder_);
}

bool ExtractionFolder::PendingFile::Write(const void* data, size_t size, std::string& failure) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // A write can be partial or interrupted by a signal, so the loop runs until every byte is
    // written.
    const ssize_t written = write(file_, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      failure = Failure("cannot write", name_);
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool ExtractionFolder::PendingFile::Commit(mode_t mode, time_t modified, std::string& failure) {
  // Only the permission bits are kept, and the umask applies as for a new file: mode 04755 with
  // umask 022 gives 0755.
  fchmod(file_, mode & 0777 & ~Umask());
  if (modified != 0) {
    // The access time is left as it is (UTIME_OMIT); with 0 the modification time stays as the
    // writes left it.
    const timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
    futimens(file_, times);
  }
  const int file = file_;
  // file_ becomes -1 before the close, so the destructor never closes it again; a failed close or
  // rename unlinks the temporary file here.
  file_ = -1;
  if (close(file) != 0 || renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0) {
    failure = Failure("cannot write", name_);
    unlinkat(folder_, temporary_.c_str(), 0);
    return false;
  }
  return true;
}

bool ExtractionFolder::MakeSymlink(const std::vector<std::string>& parts, const std::string& target,
                                   std::string& failure) {
  const int folder = OpenParent(parts, true, failure);
  if (folder < 0) return false;
  // With flags 0, unlinkat removes no folder, so a folder of that name stays and symlinkat then
  // fails.
  unlinkat(folder, parts.back().c_str(), 0);  // a link or file of the same name is replaced, as files are
  const bool made = symlinkat(target.c_str(), folder, parts.back().c_str()) == 0;
  if (!made) failure = Failure("cannot make the link", Joined(parts));
  close(folder);
  return made;
}

bool ExtractionFolder::MakeHardLink(const std::vector<std::string>& parts, const std::vector<std::string>& existing,
                                    std::string& failure) {
  // The existing side is opened without making anything; linkat with flags 0 does not follow a
  // link that the existing name turns out to be.
  const int from = OpenParent(existing, false, failure);
  if (from < 0) return false;
  const int folder = OpenParent(parts, true, failure);
  if (folder < 0) {
    close(from);
    return false;
  }
  unlinkat(folder, parts.back().c_str(), 0);
  const bool made = linkat(from, existing.back().c_str(), folder, parts.back().c_str(), 0) == 0;
  if (!made) failure = Failure("cannot make the link", Joined(parts));
  close(from);
  close(folder);
  return made;
}

}  // namespace rvk::platform
