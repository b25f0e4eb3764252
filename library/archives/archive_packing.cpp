// 圧縮: files, folders and name patterns packed into a ZIP or TAR archive.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/archives/archive_commands.h"
#include "library/archives/archive_options.h"
#include "library/archives/archive_type.h"
#include "library/archives/archiver_command_line.h"
#include "library/archives/entry_names.h"
#include "library/files/folder_entries.h"
#include "library/files/paths.h"
#include "library/files/wildcards.h"
#include "platform/libarchive_api.h"
#include "platform/registry_store.h"

namespace rvk::library::archives {

using namespace engine;

namespace {

// The read size used both for copying files and for carrying over old entries.
constexpr size_t kChunk = 1 << 16;

// Pairs a file on disk with the name it gets inside the archive.
struct SourceFile {
  std::string native;  // as this system names it
  std::string name;    // the entry's name, UTF-8, "/" between folders
};

// The entry name of an item written below the base folder: "/" between folders, no drive, no leading "/"; an item
// that climbs out with ".." is named by its file name alone, so that no archive made here climbs out either.
std::string EntryName(TextView item) {
  const std::optional<std::vector<std::string>> parts = EntryPathParts(text::ToUtf8(item));
  std::string name;
  // For example, "../data/a.txt" cannot stay relative to the base, so its entry is just "a.txt".
  if (!parts) return text::ToUtf8(files::FileNameOf(item));
  for (const std::string& part : *parts) name += (name.empty() ? "" : "/") + part;
  return name;
}

// Treats a leading slash or backslash, or a drive colon as the second character, as absolute;
// "C:x" therefore counts as absolute.
bool IsAbsolute(TextView path) {
  return (path.size() >= 2 && path[1] == u':') || (!path.empty() && (path[0] == u'/' || path[0] == u'\\'));
}

// Device and inode identify a file whatever path reaches it, so the archive is recognised even
// when it is named through another path or a link. The ordering compares device first, then inode,
// for std::set.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator<(const FileIdentity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};

// Gathers the files one request names, recursing into folders. Each entry name is used once, and
// files in its skipped set or the registry store are left out.
class Collector {
 public:
  // `skipped`: files never packed (the archive itself, the file being written).
  explicit Collector(std::set<FileIdentity> skipped) : skipped_(std::move(skipped)) {}

  // One item of the request; false with `missing` set when it names nothing.
  bool Add(const Text& base, const Text& item, Text& missing) {
    // A relative item is read from under the base folder, while an absolute one is used as
    // written.
    const Text written = IsAbsolute(item) || base.empty() ? item : files::AddSeparator(base) + item;
    const Text name = files::FileNameOf(item);
    // Only the last component may hold a wildcard; the folder part is taken literally.
    if (files::HasWildcard(name)) {
      const std::string folder = files::NativeFolder(files::FolderOf(written));
      // The entry prefix comes from the item as written, not from the base folder, so matched
      // files keep the item's relative folders.
      const std::string prefix = EntryName(files::FolderOf(item));
      bool any = false;
      for (const files::FolderEntry& entry : files::ReadFolder(folder)) {
        if (!files::MatchesPattern(entry.name, name)) continue;
        any = true;
        AddPath(files::JoinNative(folder, entry.native),
                (prefix.empty() ? "" : prefix + "/") + text::ToUtf8(entry.name));
      }
      if (!any) missing = written;
      return any;
    }
    const std::string native = files::NativePath(written);
    struct stat info {};
    // lstat is used so that a symbolic link counts as present even when its target is gone.
    if (native.empty() || lstat(native.c_str(), &info) != 0) {
      missing = written;
      return false;
    }
    AddPath(native, EntryName(item));
    return true;
  }

  const std::vector<SourceFile>& files() const { return files_; }

 private:
  // lstat does not follow links, so a link to a folder is packed as a link and its folder is not
  // walked.
  void AddPath(const std::string& native, const std::string& name) {
    struct stat info {};
    if (name.empty() || lstat(native.c_str(), &info) != 0) return;
    if (skipped_.count({info.st_dev, info.st_ino}) || platform::IsRegistryStoreFile(native)) return;
    // The first path to claim a name wins. A later one with the same name is dropped, together
    // with everything below it, before any recursion.
    if (!names_.insert(name).second) return;
    files_.push_back({native, name});
    if (S_ISDIR(info.st_mode)) {
      for (const files::FolderEntry& entry : files::ReadFolder(native)) {
        AddPath(files::JoinNative(native, entry.native), name + "/" + text::ToUtf8(entry.name));
      }
    }
  }

  std::set<FileIdentity> skipped_;
  std::set<std::string> names_;
  std::vector<SourceFile> files_;
};

// Owns one libarchive writer that writes to the temporary file's descriptor. Each step of the
// constructor runs only while the earlier ones succeeded, and ok() tells the caller whether all of
// them did.
class ArchiveWriter {
 public:
  ArchiveWriter(const platform::LibArchive& api, ArchiveType type, int fd) : api_(api) {
    archive_ = api_.write_new();
    ok_ = archive_ != nullptr;
    if (!ok_) return;
    if (type.kind == ArchiveKind::kZip) {
      ok_ = api_.write_set_format_zip(archive_) == ARCHIVE_OK;
    } else {
      // TAR archives are written in the restricted pax format, with at most one compression filter
      // on top.
      ok_ = api_.write_set_format_pax_restricted(archive_) == ARCHIVE_OK;
      switch (type.filter) {
        case TarFilter::kGzip: ok_ = ok_ && api_.write_add_filter_gzip(archive_) == ARCHIVE_OK; break;
        case TarFilter::kBzip2: ok_ = ok_ && api_.write_add_filter_bzip2(archive_) == ARCHIVE_OK; break;
        case TarFilter::kXz: ok_ = ok_ && api_.write_add_filter_xz(archive_) == ARCHIVE_OK; break;
        // The compress filter is accepted with a warning as well; the other filters need
        // ARCHIVE_OK.
        case TarFilter::kCompress: ok_ = ok_ && api_.write_add_filter_compress(archive_) >= ARCHIVE_WARN; break;
        case TarFilter::kNone: break;
      }
    }
    // The descriptor stays the caller's: Pack closes it itself after the writer is gone.
    ok_ = ok_ && api_.write_open_fd(archive_, fd) == ARCHIVE_OK;
  }
  ~ArchiveWriter() {
    if (archive_) api_.write_free(archive_);
  }

  bool ok() const { return ok_; }
  std::string Error() const {
    const char* error = archive_ ? api_.error_string(archive_) : nullptr;
    return error ? error : "libarchive failed";
  }

  // Each file is checked again with lstat when it is written. Only the 0777 permission bits and
  // the whole-second modification time are recorded.
  bool AddFile(const SourceFile& file, std::string& failure) {
    struct stat info {};
    if (lstat(file.native.c_str(), &info) != 0) {
      failure = file.native + ": " + std::strerror(errno);
      return false;
    }
    archive_entry* entry = api_.entry_new();
    api_.entry_set_pathname_utf8(entry, file.name.c_str());
    api_.entry_set_perm(entry, info.st_mode & 0777);
    api_.entry_set_mtime(entry, info.st_mtime, 0);
    int source = -1;
    std::string link;
    if (S_ISDIR(info.st_mode)) {
      api_.entry_set_filetype(entry, AE_IFDIR);
    } else if (S_ISLNK(info.st_mode)) {
      // The buffer is sized one byte past the recorded link length, then trimmed to what readlink
      // returned; on error the target becomes empty.
      link.resize(static_cast<size_t>(info.st_size) + 1);
      const ssize_t length = readlink(file.native.c_str(), link.data(), link.size());
      link.resize(length < 0 ? 0 : static_cast<size_t>(length));
      api_.entry_set_filetype(entry, AE_IFLNK);
      api_.entry_set_symlink_utf8(entry, link.c_str());
    } else if (S_ISREG(info.st_mode)) {
      source = open(file.native.c_str(), O_RDONLY | O_CLOEXEC);
      if (source < 0) {
        failure = file.native + ": " + std::strerror(errno);
        api_.entry_free(entry);
        return false;
      }
      api_.entry_set_filetype(entry, AE_IFREG);
      api_.entry_set_size(entry, info.st_size);
    } else {
      api_.entry_free(entry);  // devices and pipes are no files to pack
      return true;
    }
    // Folders and links get a header only; data follows only for regular files.
    bool done = api_.write_header(archive_, entry) >= ARCHIVE_WARN;
    api_.entry_free(entry);
    if (done && source >= 0) done = CopyData(source, file.native, failure);
    if (source >= 0) close(source);
    // Error() fills the failure only when no more specific message was set.
    if (!done && failure.empty()) failure = Error();
    return done;
  }

  // An entry of the archive being replaced, carried over as it is.
  bool CopyEntry(archive* from, archive_entry* entry, std::string& failure) {
    if (api_.write_header(archive_, entry) < ARCHIVE_WARN) {
      failure = Error();
      return false;
    }
    std::vector<char> buffer(kChunk);
    for (;;) {
      const la_ssize_t read = api_.read_data(from, buffer.data(), buffer.size());
      if (read == 0) return true;
      if (read < 0 || api_.write_data(archive_, buffer.data(), static_cast<size_t>(read)) < 0) {
        const char* error = api_.error_string(read < 0 ? from : archive_);
        failure = error ? error : "libarchive failed";
        return false;
      }
    }
  }

  // write_close finishes the archive; if it fails, the archive is incomplete and must not replace
  // the target.
  bool Close(std::string& failure) {
    if (api_.write_close(archive_) != ARCHIVE_OK) {
      failure = Error();
      return false;
    }
    return true;
  }

 private:
  bool CopyData(int source, const std::string& path, std::string& failure) {
    std::vector<char> buffer(kChunk);
    for (;;) {
      // A read interrupted by a signal is retried.
      const ssize_t read = ::read(source, buffer.data(), buffer.size());
      if (read == 0) return true;
      if (read < 0) {
        if (errno == EINTR) continue;
        failure = path + ": " + std::strerror(errno);
        return false;
      }
      if (api_.write_data(archive_, buffer.data(), static_cast<size_t>(read)) < 0) {
        failure = Error();
        return false;
      }
    }
  }

  const platform::LibArchive& api_;
  archive* archive_ = nullptr;
  bool ok_ = false;
};

// The entries of an existing archive that the new files do not replace, written on; false with `failure`.
bool CarryOver(const platform::LibArchive& api, const std::string& path, const std::set<std::string>& replaced,
               ArchiveWriter& writer, std::string& failure) {
  // The existing archive is opened as any format libarchive reads.
  archive* old = api.read_new();
  api.read_support_filter_all(old);
  api.read_support_format_all(old);
  bool ok = api.read_open_filename(old, path.c_str(), kChunk) == ARCHIVE_OK;
  archive_entry* entry = nullptr;
  while (ok) {
    const int status = api.read_next_header(old, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      ok = false;
      break;
    }
    const char* utf8 = api.entry_pathname_utf8(entry);
    const char* raw = api.entry_pathname(entry);
    std::string name = utf8 ? utf8 : raw ? raw : "";
    while (!name.empty() && name.back() == '/') name.pop_back();
    // Entries whose name a new file takes are not copied; the new file is written after them.
    if (replaced.count(DecodedEntryName(name))) continue;
    if (!writer.CopyEntry(old, entry, failure)) {
      api.read_free(old);
      return false;
    }
  }
  if (!ok) {
    const char* error = api.error_string(old);
    // Covers both an archive that cannot be opened and one whose header is broken, naming the
    // path.
    failure = path + ": " + (error ? error : "not an archive this runtime reads");
  }
  api.read_free(old);
  return ok;
}

// Like the unpack report, but with error 207.
void ReportPackFailure(Engine& engine, const Text& commandLine, const std::string& failure) {
  const Text description = text::FromUtf8(failure) + Text(kLineBreak) + commandLine;
  FailureScope scope(engine, description);
  engine.ReportError(207, kWarningIcon, description);
}

}  // namespace

// The work goes in order: evaluate the operands, build the archiver request, reject kinds that
// cannot be written, load libarchive, then write the whole archive to a temporary file in the
// target's folder and rename it over the target.
void Pack(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text fromPhrase = u"から";
  Text withPhrase = u"で";
  BindParticles(statement, {&fromPhrase, &withPhrase});
  const Text files = engine.EvaluatePhrase(statement.Operand);
  const Text archivePath = engine.EvaluatePhrase(statement.Target);
  const Text base = fromPhrase.empty() ? Text() : engine.EvaluatePhrase(fromPhrase);
  const Text options = ArchiverOptions(engine, withPhrase);
  if (files.empty() || archivePath.empty()) {
    engine.ReportError(40, kStopIcon, files.empty() ? u"圧縮するファイル" : u"書庫のファイル名");
    return;
  }
  // The archivers name their response file after the current second.
  const std::time_t now = std::time(nullptr);
  // The seconds past the minute (0 to 59) give the name's number.
  const Text responseFile = NumberText(static_cast<double>(now % 60)) + u".tmp";
  const PackRequest request = BuildPackRequest(options, archivePath, base, files, responseFile);

  const ArchiveType type = ArchiveTypeOfName(archivePath);
  // A name whose kind cannot be told is refused before libarchive is loaded.
  if (type.kind == ArchiveKind::kUnknown) {
    engine.ReportError(206, kStopIcon);
    return;
  }
  if (type.kind != ArchiveKind::kZip && type.kind != ArchiveKind::kTar) {
    // LZH, CAB, GCA, RAR and 7z are read here, never written.
    Text extension = files::ExtensionOf(archivePath);
    for (char16_t& c : extension) {
      // Only the ASCII letters a to z are upper-cased for the message, so "lzh" shows as "LZH".
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
    }
    engine.ReportError(205, kStopIcon, extension);
    return;
  }
  std::string reason;
  const platform::Utf8NamesScope utf8Names;
  const platform::LibArchive* api = platform::LoadLibArchive(reason);
  if (!api) {
    FailureScope scope(engine, text::FromUtf8(reason));
    engine.ReportError(999, kWarningIcon, text::FromUtf8(reason));
    return;
  }

  const std::string target = files::NativePath(archivePath);
  if (platform::IsRegistryStoreFile(target)) {
    ReportPackFailure(engine, request.commandLine, target + ": the registry store is no archive");
    return;
  }
  // The folder keeps its trailing slash. The temporary file is made in the target's own folder so
  // that the final rename stays within one folder.
  const std::string folder = target.find('/') == std::string::npos ? "." : target.substr(0, target.rfind('/') + 1);
  std::string temporary = (folder == "." ? std::string("./") : folder) + ".rvkrun-pack-XXXXXX";
  // mkostemp replaces the XXXXXX with a unique suffix in place and creates the file.
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    ReportPackFailure(engine, request.commandLine, target + ": " + std::strerror(errno));
    return;
  }
  struct stat temporaryInfo {};
  fstat(fd, &temporaryInfo);
  struct stat existing {};
  // Packing into an existing file means carrying its entries over and keeping its permissions.
  const bool replacing = stat(target.c_str(), &existing) == 0;

  // What to pack; the archive itself and the file being written never are.
  std::set<FileIdentity> skipped{{temporaryInfo.st_dev, temporaryInfo.st_ino}};
  if (replacing) skipped.insert({existing.st_dev, existing.st_ino});
  Collector collector(std::move(skipped));
  bool found = true;
  Text missing;
  // The && stops at the first item that names nothing, so later items are never collected.
  for (const Text& item : request.items) found = found && collector.Add(request.baseFolder, item, missing);
  std::string failure;
  bool done = found;
  if (!found) {
    // The missing item is reported here. found = false then keeps the general pack failure from
    // being reported as well.
    engine.ReportError(201, kStopIcon, missing);
  } else {
    ArchiveWriter writer(*api, type, fd);
    done = writer.ok();
    if (!done) failure = writer.Error();
    std::set<std::string> names;
    for (const SourceFile& file : collector.files()) names.insert(file.name);
    // Carried-over entries are written first, then every new file.
    if (done && replacing) done = CarryOver(*api, target, names, writer, failure);
    for (size_t i = 0; done && i < collector.files().size(); ++i) {
      done = writer.AddFile(collector.files()[i], failure);
      // The stop request is checked after each file; the temporary file is then removed.
      if (engine.StopPending()) {
        done = false;
        failure = "stopped";
      }
    }
    done = done && writer.Close(failure);
  }
  if (done) {
    // The umask can only be read by setting it, so it is restored at once. A new archive gets 0666
    // minus the umask, so a umask of 022 gives 0644; a replaced archive keeps its old mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, replacing ? (existing.st_mode & 07777) : (0666 & ~mask));
    // The data is flushed to disk before the rename, so the renamed file holds everything written.
    done = fsync(fd) == 0;
  }
  close(fd);
  // The rename replaces the target in one step, so the old archive remains until the new one is
  // complete.
  if (done && rename(temporary.c_str(), target.c_str()) != 0) {
    done = false;
    failure = target + ": " + std::strerror(errno);
  }
  if (!done) {
    // On any failure the temporary file is removed and the target is left as it was.
    unlink(temporary.c_str());
    if (found) ReportPackFailure(engine, request.commandLine, failure);
  }
}

}  // namespace rvk::library::archives
