// コピー, 移動, 削除 and 変更 of files and folders, and 削除 of an empty folder.
//
// A source is a path, or a folder part and a name pattern ("logs/*.txt"); without a folder part it is in the
// current folder. A command word with すぐ (すぐコピー, すぐ削除 ...) works silently: nothing is asked, nothing is
// reported as progress, and すぐ削除 deletes for good instead of moving to the trash. Otherwise replacing an
// existing file is asked first, and progress goes to the procedure 処理状況 names.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "lang/engine/binding.h"
#include "lang/engine/safety.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/files/file_commands.h"

#include "gui/core/object_system.h"
#include "library/files/file_support.h"
#include "library/files/folder_entries.h"
#include "library/files/paths.h"
#include "library/files/wildcards.h"
#include "library/registry/registry_commands.h"
#include "library/settings/progress.h"
#include "platform/file_writing.h"
#include "platform/registry_store.h"
#include "platform/trash.h"

namespace rvk::library::files {

using namespace engine;
namespace fs = std::filesystem;

namespace {

enum class Operation { kCopy, kMove, kDelete, kRename };

constexpr TextView kSuguAdvice = u"「すぐに%1」を「すぐ%1」へ変更してください。";
constexpr TextView kReplaceQuestion = u"「%1」はすでにあります。置き換えますか？";
constexpr TextView kFileNameWord = u"ファイル名";
constexpr TextView kTrash = u"ごみ箱";
constexpr const char* kSameFile = "移動元と移動先が同じファイルです。";
constexpr const char* kNotRegularFile = "ファイルでもフォルダでもないもの（装置やパイプ）は置き換えられません。";

struct Item {
  std::string native;
  Text written;
};

bool Exists(const std::string& path, struct stat& info) { return ::lstat(path.c_str(), &info) == 0; }
bool Exists(const std::string& path) {
  struct stat info {};
  return Exists(path, info);
}
// The same file after following links: a link and the file it names, or two names (hard links) of one file.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The very same entry of the very same folder (a move of a file onto its own name changes nothing).
bool SameEntry(const std::string& a, const std::string& b) {
  const auto entry = [](const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(folder, error);
    return (error ? fs::path(folder) : canonical) / path.substr(slash == std::string::npos ? 0 : slash + 1);
  };
  return entry(a) == entry(b);
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string BaseName(const std::string& path) {
  const std::string trimmed = WithoutTrailingSlashes(path);
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string ParentOf(const std::string& path) {
  const std::string trimmed = WithoutTrailingSlashes(path);
  const size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// Whether `inner` is `outer` or lies below it, compared by their real paths.
bool IsSameOrBelow(const std::string& inner, const std::string& outer) {
  std::error_code error;
  const fs::path a = fs::weakly_canonical(inner, error);
  if (error) return false;
  const fs::path b = fs::weakly_canonical(outer, error);
  if (error) return false;
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // the empty last part of a path ending in "/"
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

bool MakeFolders(const std::string& path, std::string& failure) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error && !IsFolder(path)) {
    failure = "cannot create the folder " + path + ": " + error.message();
    return false;
  }
  return true;
}

// The paths a source phrase names; nothing, after reporting it, when it names nothing.
std::optional<std::vector<Item>> Sources(Engine& engine, const Text& source, bool& several) {
  several = false;
  if (source.empty()) {
    engine.ReportError(40, kStopIcon, Text(kFileNameWord));
    return std::nullopt;
  }
  const Text name = FileNameOf(source);
  std::vector<Item> items;
  if (HasWildcard(name)) {
    several = true;
    const std::string folder = NativeFolder(FolderOf(source));
    for (const FolderEntry& entry : ReadFolder(folder)) {
      if (MatchesPattern(entry.name, name)) {
        items.push_back({JoinNative(folder, entry.native), FolderOf(source) + entry.name});
      }
    }
  } else {
    const std::string native = WithoutTrailingSlashes(NativePath(source));
    if (!native.empty() && Exists(native)) items.push_back({native, source});
  }
  if (items.empty()) {
    engine.ReportError(201, kStopIcon, source);
    return std::nullopt;
  }
  return items;
}

// The root and the "." and ".." entries are never moved or deleted.
bool IsUntouchable(const std::string& native) {
  const std::string base = BaseName(native);
  return base == "." || base == ".." || WithoutTrailingSlashes(native) == "/";
}

class FileOperation {
 public:
  FileOperation(Engine& engine, bool silent) : engine_(engine), silent_(silent), progress_(engine) {}

  bool Cancelled() const { return cancelled_; }
  bool Silent() const { return silent_; }

  void SetProgressCount(int64_t count) { progressCount_ = count; }
  int64_t CountFiles(const std::string& path) const {
    struct stat info {};
    if (!Exists(path, info)) return 0;
    if (!S_ISDIR(info.st_mode)) return 1;
    int64_t count = 0;
    for (const FolderEntry& entry : ReadFolder(path)) count += CountFiles(JoinNative(path, entry.native));
    return count;
  }
  // After each item; false when the program was asked to stop.
  bool Step() {
    ++done_;
    if (silent_ || !progress_.On()) return !engine_.StopPending();
    return progress_.ReportProgress(done_, progressCount_);
  }

  bool Copy(const std::string& from, const std::string& to) {
    struct stat info {};
    if (!Exists(from, info)) return Fail(from, std::strerror(ENOENT));
    if (S_ISDIR(info.st_mode)) {
      if (Exists(to) && !IsFolder(to)) return Fail(to, "同じ名前のファイルがあるため、フォルダを作れません。");
      std::string failure;
      if (!MakeFolders(to, failure)) return Fail(to, failure);
      for (const FolderEntry& entry : ReadFolder(from)) {
        if (!Copy(JoinNative(from, entry.native), JoinNative(to, entry.native))) return false;
        if (cancelled_) return true;
      }
      return true;
    }
    if (!MayReplace(to)) return cancelled_ || Step();
    if (RefuseStoreFile(to)) return false;
    std::string failure;
    if (!MakeFolders(ParentOf(to), failure)) return Fail(to, failure);
    if (S_ISLNK(info.st_mode)) {
      // A link is copied as the link it is, as a folder copy keeps its links.
      std::error_code error;
      if (Exists(to)) fs::remove(to, error);
      fs::copy_symlink(from, to, error);
      if (error) return Fail(to, error.message());
    } else {
      const platform::WriteResult copied = platform::CopyFileWhole(from, to);
      if (copied.registryStore) {
        ReportRegistryStoreRefusal(engine_, text::FromUtf8(to));
        return false;
      }
      if (!copied.ok) return Fail(to, copied.message);
    }
    return Step();
  }

  bool Move(const std::string& from, const std::string& to) {
    if (RefuseStore(from) || RefuseStoreFile(to)) return false;
    struct stat source {};
    if (!Exists(from, source)) return Fail(from, std::strerror(ENOENT));
    struct stat target {};
    if (Exists(to, target)) {
      const bool sourceFolder = S_ISDIR(source.st_mode);
      if (source.st_dev == target.st_dev && source.st_ino == target.st_ino && SameEntry(from, to)) return Step();
      // A link moved onto the file it names (or one name of a file onto another) would leave no file behind.
      if (SameFile(from, to)) return Fail(to, kSameFile);
      if (!sourceFolder && !S_ISDIR(target.st_mode) && !S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
        return Fail(to, kNotRegularFile);
      }
      if (sourceFolder && S_ISDIR(target.st_mode)) {
        // Folders merge, as a move onto an existing folder does on the language's home system.
        for (const FolderEntry& entry : ReadFolder(from)) {
          if (!Move(JoinNative(from, entry.native), JoinNative(to, entry.native))) return false;
          if (cancelled_) return true;
        }
        if (::rmdir(from.c_str()) != 0 && errno != ENOTEMPTY && errno != EEXIST) return Fail(from, Errno());
        return true;
      }
      if (sourceFolder || S_ISDIR(target.st_mode)) return Fail(to, "ファイルとフォルダは置き換えられません。");
      // A rename would replace a read-only file too; it stays, as it would against a write.
      if ((target.st_mode & 0222) == 0 || ::access(to.c_str(), W_OK) != 0) return Fail(to, std::strerror(EACCES));
      if (!MayReplace(to)) return true;
    }
    std::string failure;
    if (!MakeFolders(ParentOf(to), failure)) return Fail(to, failure);
    if (::rename(from.c_str(), to.c_str()) == 0) return Step();
    if (errno != EXDEV) return Fail(from, Errno());
    // Another file system: copied first, and the source goes only once the whole copy is there.
    const bool wasSilent = silent_;
    const int64_t done = done_;
    silent_ = true;
    const bool copied = Copy(from, to);
    silent_ = wasSilent;
    done_ = done;
    if (!copied) return false;
    std::error_code error;
    fs::remove_all(from, error);
    if (error) return Fail(from, error.message());
    return Step();
  }

  bool DeleteForGood(const std::string& path) {
    if (RefuseStore(path)) return false;
    std::error_code error;
    fs::remove_all(path, error);
    if (error) return Fail(path, error.message());
    return Step();
  }

  bool Trash(const std::string& path) {
    if (RefuseStore(path)) return false;
    std::string failure;
    if (!platform::MoveToTrash(path, &failure)) return Fail(path, failure);
    return Step();
  }

  bool Fail(const std::string& path, const std::string& description) {
    ReportOperationFailure(engine_, text::FromUtf8(path), description);
    return false;
  }

 private:
  static std::string Errno() { return std::strerror(errno); }

  // Sources: the store's files and the folders that hold it. Destinations: the store's files.
  bool RefuseStore(const std::string& path) { return RefuseRegistryStore(engine_, text::FromUtf8(path), path); }
  bool RefuseStoreFile(const std::string& path) {
    return RefuseRegistryStore(engine_, text::FromUtf8(path), path, false);
  }

  // Whether `to` may be written: true when it does not exist or the user agrees (silent mode agrees). "No"
  // skips this file; "Cancel" ends the whole operation.
  bool MayReplace(const std::string& to) {
    if (!Exists(to) || silent_) return true;
    Text question(kReplaceQuestion);
    question.replace(question.find(u"%1"), 2, text::FromUtf8(to));
    const int answer = engine_.dialogs().MessageBox(question, kYesNoCancel | kQuestionIcon, engine_.Title);
    if (answer == kYes) return true;
    if (answer != kNo) cancelled_ = true;
    return false;
  }

  Engine& engine_;
  bool silent_;
  settings::ProgressReporter progress_;
  int64_t progressCount_ = 0;
  int64_t done_ = 0;
  bool cancelled_ = false;
};

void RunFileOperation(Statement& statement, ProgramContext& context, Operation operation) {
  Engine& engine = *context.Engine;
  if (!engine.ConfirmProtected(kFileGroup)) return;
  const Text commandWord = statement.Handler ? statement.Handler->Name : statement.Verb;
  if (statement.Target == u"すぐ") {
    engine.ReportErrorText(Text(kSuguAdvice), 0, kWarningIcon, commandWord);
    return;
  }
  FileOperation files(engine, statement.Verb.find(u"すぐ") != Text::npos);
  const Text source = engine.EvaluatePhrase(statement.Operand);
  bool several = false;
  const std::optional<std::vector<Item>> items = Sources(engine, source, several);
  if (!items) return;
  if (operation != Operation::kCopy) {
    for (const Item& item : *items) {
      if (IsUntouchable(item.native)) {
        files.Fail(item.native, "ルートフォルダと「.」「..」は移動も削除もできません。");
        return;
      }
    }
  }

  if (operation == Operation::kDelete) {
    files.SetProgressCount(static_cast<int64_t>(items->size()));
    for (const Item& item : *items) {
      if (!(files.Silent() ? files.DeleteForGood(item.native) : files.Trash(item.native))) return;
    }
    return;
  }

  const Text destination = engine.EvaluatePhrase(statement.Target);
  if (operation == Operation::kMove && destination == kTrash) {
    files.SetProgressCount(static_cast<int64_t>(items->size()));
    for (const Item& item : *items) {
      if (!files.Trash(item.native)) return;
    }
    return;
  }

  if (operation == Operation::kRename) {
    const std::string newName = NativePath(FileNameOf(destination));
    if (newName.empty() || newName == "." || newName == "..") {
      engine.ReportError(40, kStopIcon, u"新しい" + Text(kFileNameWord));
      return;
    }
    if (items->size() != 1) {
      files.Fail(NativePath(source), "名前を変えられるのは一度に一つだけです。");
      return;
    }
    const std::string from = items->front().native;
    const std::string to = from.find('/') == std::string::npos ? newName : JoinNative(ParentOf(from), newName);
    if (to != from && Exists(to)) {
      files.Fail(to, "同じ名前のファイルがすでにあります。");
      return;
    }
    if (RefuseRegistryStore(engine, items->front().written, from) ||
        RefuseRegistryStore(engine, destination, to, false)) {
      return;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) files.Fail(from, std::strerror(errno));
    return;
  }

  if (destination.empty()) {
    engine.ReportError(40, kStopIcon, u"コピー先・移動先の" + Text(kFileNameWord));
    return;
  }
  const std::string target = NativePath(destination);
  const bool intoFolder = several || IsSeparator(destination.back()) || IsFolder(target);
  if (intoFolder) {
    std::string failure;
    if (!MakeFolders(target, failure)) {
      files.Fail(target, failure);
      return;
    }
  }
  int64_t count = 0;
  for (const Item& item : *items) count += operation == Operation::kCopy ? files.CountFiles(item.native) : 1;
  files.SetProgressCount(count);
  for (const Item& item : *items) {
    const std::string to = intoFolder ? JoinNative(target, BaseName(item.native)) : target;
    if (IsFolder(item.native) && IsSameOrBelow(to, item.native)) {
      files.Fail(to, "フォルダをそのフォルダの中へコピー・移動することはできません。");
      return;
    }
    if (operation == Operation::kCopy) {
      struct stat a {}, b {};
      if (::stat(item.native.c_str(), &a) == 0 && ::stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
          a.st_ino == b.st_ino) {
        files.Fail(to, "コピー元とコピー先が同じファイルです。");
        return;
      }
    }
    const bool done = operation == Operation::kCopy ? files.Copy(item.native, to) : files.Move(item.native, to);
    if (!done || files.Cancelled()) return;
  }
}

// "フォルダ" and a blank (or a quoted name) before the folder: 削除 removes that folder, which must be empty.
bool IsFolderForm(TextView what, TextView& folderPhrase) {
  constexpr TextView kFolder = u"フォルダ";
  if (!what.starts_with(kFolder)) return false;
  const TextView rest = what.substr(kFolder.size());
  if (rest.empty() || (rest.front() != u' ' && rest.front() != u'　' && rest.front() != u'「')) return false;
  folderPhrase = reader::TrimSpaces(rest);
  while (!folderPhrase.empty() && folderPhrase.front() == u'　') folderPhrase.remove_prefix(1);
  return true;
}

void RemoveFolder(Engine& engine, TextView folderPhrase) {
  const Text folder = engine.EvaluatePhrase(folderPhrase);
  const std::string native = WithoutTrailingSlashes(NativePath(folder));
  if (RefuseRegistryStore(engine, folder, native)) return;
  if (native.empty() || ::rmdir(native.c_str()) != 0) {
    const Text description = native.empty() ? Text(u"フォルダ名がありません。") : ErrorDescription(errno);
    engine.ReportError(211, kStopIcon, folder + Text(kLineBreak) + description);
  }
}

}  // namespace

void Copy(Statement& statement, ProgramContext& context) {
  if (statement.Target.empty()) {
    // Without a destination the text goes to the clipboard.
    context.Engine->Objects().CopyToClipboard(context.Engine->EvaluatePhrase(statement.Operand));
    return;
  }
  RunFileOperation(statement, context, Operation::kCopy);
}

void Move(Statement& statement, ProgramContext& context) { RunFileOperation(statement, context, Operation::kMove); }

void Rename(Statement& statement, ProgramContext& context) {
  RunFileOperation(statement, context, Operation::kRename);
}

void Delete(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const TextView what = reader::TrimSpaces(statement.Operand);
  // The registry, settings-file and file-association forms belong to the registry library.
  if (registry::DeleteStoredSetting(statement, engine)) return;
  TextView folderPhrase;
  if (IsFolderForm(what, folderPhrase)) {
    RemoveFolder(engine, folderPhrase);
    return;
  }
  RunFileOperation(statement, context, Operation::kDelete);
}

}  // namespace rvk::library::files
