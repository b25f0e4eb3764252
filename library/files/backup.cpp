// バックアップ: the files a pattern names, in its folder and every folder below, copied to a destination folder
// when they are new there or newer than the copy there. Copies keep their modification time, so an unchanged
// file is not copied again next time.
#include <sys/stat.h>

#include <filesystem>

#include "lang/engine/binding.h"
#include "lang/engine/safety.h"
#include "lang/text/utf.h"
#include "library/files/file_commands.h"
#include "library/files/file_support.h"
#include "library/files/folder_entries.h"
#include "library/files/paths.h"
#include "library/files/wildcards.h"
#include "library/settings/progress.h"
#include "platform/file_writing.h"

namespace rvk::library::files {

using namespace engine;

namespace {

struct BackupFile {
  std::string relative;  // native, below the source folder
};

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

// Depth first, as 全ファイル一覧 lists them. A destination inside the source folder is left out, so earlier
// backups are never backed up into themselves.
void Collect(const std::string& folder, const std::string& relative, const NamePatterns& patterns,
             const std::string& destination, std::vector<BackupFile>& files) {
  const std::vector<FolderEntry> entries = ReadFolder(folder);
  for (const FolderEntry& entry : entries) {
    if (!entry.folder && patterns.Matches(entry.name)) files.push_back({relative + entry.native});
  }
  for (const FolderEntry& entry : entries) {
    const std::string inner = JoinNative(folder, entry.native);
    if (entry.folder && !entry.link && !SameFile(inner, destination)) {
      Collect(inner, relative + entry.native + "/", patterns, destination, files);
    }
  }
}

bool IsNewer(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

}  // namespace

void Backup(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  if (!engine.ConfirmProtected(kFileGroup)) return;
  const Text source = engine.EvaluatePhrase(statement.Operand);
  const Text destination = engine.EvaluatePhrase(statement.Target);
  if (source.empty()) {
    engine.ReportError(40, kStopIcon, u"ファイル名");
    return;
  }
  if (destination.empty()) {
    engine.ReportError(40, kStopIcon, u"バックアップ先のフォルダ");
    return;
  }
  const std::string sourceFolder = NativeFolder(FolderOf(source));
  struct stat folderInfo {};
  if (::stat(sourceFolder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
    engine.ReportError(201, kStopIcon, source);
    return;
  }
  const std::string target = NativePath(destination);
  std::vector<BackupFile> files;
  Collect(sourceFolder, {}, NamePatterns(FileNameOf(source)), target, files);

  settings::ProgressReporter progress(engine);
  const auto count = static_cast<int64_t>(files.size());
  for (int64_t index = 0; index < count; ++index) {
    const std::string from = JoinNative(sourceFolder, files[static_cast<size_t>(index)].relative);
    const std::string to = JoinNative(target, files[static_cast<size_t>(index)].relative);
    struct stat fromInfo {}, toInfo {};
    if (::stat(from.c_str(), &fromInfo) == 0 &&
        (::stat(to.c_str(), &toInfo) != 0 || IsNewer(fromInfo, toInfo))) {
      if (RefuseRegistryStore(engine, text::FromUtf8(to), to, false)) return;
      std::error_code error;
      std::filesystem::create_directories(std::filesystem::path(to).parent_path(), error);
      if (error) {
        ReportOperationFailure(engine, text::FromUtf8(to), error.message());
        return;
      }
      const platform::WriteResult copied = platform::CopyFileWhole(from, to);
      if (!copied.ok) {
        if (copied.registryStore) {
          ReportRegistryStoreRefusal(engine, text::FromUtf8(to));
          return;
        }
        ReportOperationFailure(engine, text::FromUtf8(from), copied.message);
        return;
      }
    }
    if (progress.On() && !progress.ReportProgress(index + 1, count)) return;
  }
}

}  // namespace rvk::library::files
