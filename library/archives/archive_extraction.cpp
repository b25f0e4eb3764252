// 解凍: an archive unpacked into a folder.
//
// Entries that would land outside the folder (a ".." in the name, a link pointing out), devices and pipes are
// left out and named in the report at the end; the rest is unpacked. An archive that would unpack to more than
// RVKRUN_ARCHIVE_MAX_BYTES (16 GiB) or the free space, or to more than RVKRUN_ARCHIVE_MAX_ENTRIES (1,000,000)
// entries or the free file slots, is stopped there with a report: archive bombs end, they do not fill the disk.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "lang/engine/binding.h"
#include "lang/text/utf.h"
#include "library/archives/archive_commands.h"
#include "library/archives/archive_options.h"
#include "library/archives/archive_type.h"
#include "library/archives/archiver_command_line.h"
#include "library/archives/entry_names.h"
#include "library/files/paths.h"
#include "platform/extraction_folder.h"
#include "platform/libarchive_api.h"

namespace rvk::library::archives {

using namespace engine;

namespace {

// Used both as the block size passed to read_open_filename and as the size of each data read.
constexpr size_t kChunk = 1 << 16;
// 16 << 30 bytes is 16 GiB.
constexpr unsigned long long kDefaultMostBytes = 16ull << 30;
constexpr unsigned long long kDefaultMostEntries = 1000000;
// The byte limit is lowered to the free space minus this 64 MiB margin.
constexpr unsigned long long kSpaceKeptFree = 64ull << 20;
constexpr size_t kSkippedNamesShown = 5;

// Parses the variable as a decimal number. An unset or empty value, trailing non-digits such as
// "2k", or 0 all give the fallback, so "2000" yields 2000.
unsigned long long Limit(const char* variable, unsigned long long fallback) {
  const char* value = std::getenv(variable);
  if (!value || !*value) return fallback;
  char* end = nullptr;
  const unsigned long long number = std::strtoull(value, &end, 10);
  return (end && *end == '\0' && number > 0) ? number : fallback;
}

// The name as the archive marks it (UTF-8), else its bytes as they are (read as CP932 when not UTF-8).
std::string EntryRawName(const platform::LibArchive& api, archive_entry* entry) {
  // Prefers the UTF-8 form of the name, then the raw bytes, and gives an empty name when the
  // archive has neither.
  if (const char* utf8 = api.entry_pathname_utf8(entry)) return utf8;
  const char* raw = api.entry_pathname(entry);
  return raw ? raw : "";
}

// Walks every entry of one archive into the folder. It keeps running totals of entries and bytes
// against limits fixed at construction, and it collects the names of the entries it leaves out.
class Unpacking {
 public:
  // The limits come from the environment and are then capped by what the folder can hold. With 10
  // GiB free, the byte limit becomes 10 GiB − 64 MiB; with less than 64 MiB free it becomes 0, so
  // the first data chunk stops the unpacking. A free-slot count of 0 leaves the entry limit
  // unchanged.
  Unpacking(const platform::LibArchive& api, platform::ExtractionFolder& folder) : api_(api), folder_(folder) {
    mostBytes_ = Limit("RVKRUN_ARCHIVE_MAX_BYTES", kDefaultMostBytes);
    mostEntries_ = Limit("RVKRUN_ARCHIVE_MAX_ENTRIES", kDefaultMostEntries);
    unsigned long long freeBytes = 0, freeFiles = 0;
    if (folder_.FreeSpace(freeBytes, freeFiles)) {
      mostBytes_ = std::min(mostBytes_, freeBytes > kSpaceKeptFree ? freeBytes - kSpaceKeptFree : 0);
      if (freeFiles > 0) mostEntries_ = std::min(mostEntries_, freeFiles);
    }
  }

  // False with `failure` when the unpacking had to stop.
  bool Run(archive* source, Engine& engine, std::string& failure) {
    archive_entry* entry = nullptr;
    for (;;) {
      const int status = api_.read_next_header(source, &entry);
      if (status == ARCHIVE_EOF) return true;
      // Warnings pass; only statuses below ARCHIVE_WARN end the run, with libarchive's message.
      if (status < ARCHIVE_WARN) {
        failure = ErrorOf(source);
        return false;
      }
      // Entries are counted before they are handled. With the default limit, the 1,000,001st
      // header stops the run, and nothing of that entry is written.
      if (++entries_ > mostEntries_) {
        failure = "the archive holds more than " + std::to_string(mostEntries_) + " entries";
        return false;
      }
      if (!Entry(source, entry, failure)) return false;
      // The stop request is checked only between entries, so a large file is finished first.
      if (engine.StopPending()) {
        failure = "stopped";
        return false;
      }
    }
  }

  const std::vector<std::string>& skipped() const { return skipped_; }

 private:
  // EntryPathParts gives no value for names that would leave the folder; such entries are skipped,
  // not treated as failures.
  bool Entry(archive* source, archive_entry* entry, std::string& failure) {
    const std::string rawName = EntryRawName(api_, entry);
    const std::optional<std::vector<std::string>> parts = EntryPathParts(rawName);
    if (!parts) return Skip(rawName);
    if (parts->empty()) return true;  // the folder itself
    // Hard links are handled before the file type, and their existing path must also resolve
    // inside the folder.
    if (const char* hardlink = api_.entry_hardlink(entry)) {
      const std::optional<std::vector<std::string>> existing = EntryPathParts(hardlink);
      if (!existing || existing->empty()) return Skip(rawName);
      return folder_.MakeHardLink(*parts, *existing, failure);
    }
    switch (api_.entry_filetype(entry)) {
      case AE_IFDIR:
        return folder_.MakeFolder(*parts, failure);
      case AE_IFLNK: {
        const char* target = api_.entry_symlink(entry);
        // A symbolic link is kept only when its target, resolved from the link's own place, stays
        // inside the folder.
        if (!target || !LinkStaysInside(*parts, target)) return Skip(rawName);
        return folder_.MakeSymlink(*parts, target, failure);
      }
      case AE_IFREG:
        return File(source, entry, *parts, failure);
      default:
        return Skip(rawName);  // devices, pipes and sockets
    }
  }

  // The file's data is streamed in chunks of kChunk bytes. Each chunk is counted before it is
  // written, so the chunk that crosses the byte limit is never written. Permissions and time are
  // set by Commit, once all data has arrived.
  bool File(archive* source, archive_entry* entry, const std::vector<std::string>& parts, std::string& failure) {
    std::optional<platform::ExtractionFolder::PendingFile> file = folder_.StartFile(parts, failure);
    if (!file) return false;
    std::vector<char> buffer(kChunk);
    for (;;) {
      const la_ssize_t read = api_.read_data(source, buffer.data(), buffer.size());
      if (read == 0) break;
      if (read < 0) {
        failure = ErrorOf(source);
        return false;
      }
      bytes_ += static_cast<unsigned long long>(read);
      if (bytes_ > mostBytes_) {
        failure = "the archive unpacks to more than " + std::to_string(mostBytes_) + " bytes";
        return false;
      }
      if (!file->Write(buffer.data(), static_cast<size_t>(read), failure)) return false;
    }
    // Entries that record no modification time get 0.
    const time_t modified = api_.entry_mtime_is_set(entry) ? api_.entry_mtime(entry) : 0;
    return file->Commit(api_.entry_perm(entry), modified, failure);
  }

  // Returns true so that the unpacking goes on past a skipped entry.
  bool Skip(const std::string& rawName) {
    skipped_.push_back(DecodedEntryName(rawName));
    return true;
  }

  std::string ErrorOf(archive* source) const {
    const char* error = api_.error_string(source);
    return error ? error : "the archive is damaged";
  }

  const platform::LibArchive& api_;
  platform::ExtractionFolder& folder_;
  // The byte and entry totals run across the whole archive, not per file.
  unsigned long long mostBytes_ = 0;
  unsigned long long mostEntries_ = 0;
  unsigned long long bytes_ = 0;
  unsigned long long entries_ = 0;
  std::vector<std::string> skipped_;
};

// The failure text comes first, then the equivalent command line on the next line; both are
// reported as error 208 inside a FailureScope.
void ReportUnpackFailure(Engine& engine, const Text& commandLine, const std::string& failure) {
  const Text description = text::FromUtf8(failure) + Text(kLineBreak) + commandLine;
  FailureScope scope(engine, description);
  engine.ReportError(208, kWarningIcon, description);
}

}  // namespace

// The work goes in order: bind the で phrase and evaluate the operands, check the path, load
// libarchive, confirm the archive is a regular file, open it, unpack, and finally report skipped
// entries.
void Unpack(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text withPhrase = u"で";
  BindParticles(statement, {&withPhrase});
  const Text archivePath = engine.EvaluatePhrase(statement.Operand);
  const Text destination = engine.EvaluatePhrase(statement.Target);
  const Text options = ArchiverOptions(engine, withPhrase);
  const ArchiveType type = ArchiveTypeOfName(archivePath);
  const Text commandLine = UnpackCommandLine(options, archivePath, destination, type.kind == ArchiveKind::kZip);
  if (archivePath.empty()) {
    engine.ReportError(40, kStopIcon, u"解凍する書庫");
    return;
  }
  std::string reason;
  // Held as a local, so it stays in effect until Unpack returns.
  const platform::Utf8NamesScope utf8Names;
  const platform::LibArchive* api = platform::LoadLibArchive(reason);
  if (!api) {
    FailureScope scope(engine, text::FromUtf8(reason));
    engine.ReportError(999, kWarningIcon, text::FromUtf8(reason));
    return;
  }
  const std::string path = files::NativePath(archivePath);
  struct stat info {};
  // A missing path or a path that is no regular file, such as a folder, is reported with 201 and
  // the path.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    engine.ReportError(201, kStopIcon, archivePath);
    return;
  }
  archive* source = api->read_new();
  // Every filter and format is enabled, so the archive's kind is told from its content whatever
  // its extension says.
  api->read_support_filter_all(source);
  api->read_support_format_all(source);
  if (api->read_open_filename(source, path.c_str(), kChunk) != ARCHIVE_OK) {
    // A kind this runtime cannot read at all, or a file whose name gives no kind, is unknown; an archive of a
    // kind named by its extension is damaged.
    const char* error = api->error_string(source);
    // A GCA archive named by its extension gets its own message instead of libarchive's.
    const std::string failure = type.kind == ArchiveKind::kGca ? "GCA archives cannot be read on this system"
                                                               : (error ? error : "the archive is damaged");
    api->read_free(source);
    if (type.kind == ArchiveKind::kUnknown) {
      engine.ReportError(206, kStopIcon);
    } else {
      ReportUnpackFailure(engine, commandLine, failure);
    }
    return;
  }
  std::string failure;
  // An empty destination unpacks into the current folder.
  const std::string folderPath = destination.empty() ? "." : files::NativePath(destination);
  std::optional<platform::ExtractionFolder> folder = platform::ExtractionFolder::Open(folderPath, failure);
  // When the folder cannot be opened, done starts false and Open has already set the failure text.
  bool done = folder.has_value();
  std::vector<std::string> skipped;
  if (folder) {
    Unpacking unpacking(*api, *folder);
    done = unpacking.Run(source, engine, failure);
    skipped = unpacking.skipped();
  }
  // A file that is no archive this runtime knows fails at its first header.
  const bool recognised = api->format(source) != 0;
  api->read_free(source);
  // For example, a text file named "a.dat" fails at its first header, shows no format and has no
  // known extension, so it is reported as 206, not as a damaged archive.
  if (!done && !recognised && type.kind == ArchiveKind::kUnknown) {
    engine.ReportError(206, kStopIcon);
    return;
  }
  if (!done) {
    if (type.kind == ArchiveKind::kGca) failure = "GCA archives cannot be read on this system";
    ReportUnpackFailure(engine, commandLine, failure);
    return;
  }
  // Skipped entries are reported only after a successful unpacking. At most five names are listed:
  // with seven skipped, five names appear, followed by "…".
  if (!skipped.empty()) {
    std::string names;
    for (size_t i = 0; i < skipped.size() && i < kSkippedNamesShown; ++i) names += "\n" + skipped[i];
    if (skipped.size() > kSkippedNamesShown) names += "\n…";
    ReportUnpackFailure(engine, commandLine,
                        "entries left out because they would lie outside the folder or are no files:" + names);
  }
}

}  // namespace rvk::library::archives
