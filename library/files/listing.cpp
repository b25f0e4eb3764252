// ファイル一覧, フォルダ一覧, 全ファイル一覧, 全フォルダ一覧, ファイル検索, フォルダ検索.
//
// An argument is a folder part and a name part ("data/*.txt;*.csv"); without a folder part the current folder is
// listed. Names are escaped list items (a "," inside a name stays inside it), folders end with "/", and the order
// is by name (folder_entries.h), the same on every file system.
#include <sys/stat.h>

#include "lang/engine/lists.h"
#include "library/files/file_commands.h"
#include "library/files/folder_entries.h"
#include "library/files/paths.h"
#include "library/files/wildcards.h"

namespace rvk::library::files {

namespace {

struct ListingArgument {
  std::string folder;  // native
  Text names;          // the name part: patterns separated by ";"
};

ListingArgument ReadListingArgument(const Text& written) {
  return {NativeFolder(FolderOf(written)), FileNameOf(written)};
}

void AddItem(Text& list, TextView item) {
  if (!list.empty()) list += u',';
  list += engine::EscapeItem(item);
}

// Files matching `patterns` in `folder` and, depth first, in every folder below it; `prefix` is the relative
// folder written before each name. Linked folders are not entered, so a link to a parent cannot loop.
void ListFilesBelow(const std::string& folder, const Text& prefix, const NamePatterns& patterns, Text& list) {
  const std::vector<FolderEntry> entries = ReadFolder(folder);
  for (const FolderEntry& entry : entries) {
    if (!entry.folder && patterns.Matches(entry.name)) AddItem(list, prefix + entry.name);
  }
  for (const FolderEntry& entry : entries) {
    if (entry.folder && !entry.link) {
      ListFilesBelow(JoinNative(folder, entry.native), prefix + entry.name + u'/', patterns, list);
    }
  }
}

void ListFoldersBelow(const std::string& folder, const Text& prefix, Text& list) {
  for (const FolderEntry& entry : ReadFolder(folder)) {
    if (!entry.folder) continue;
    AddItem(list, prefix + entry.name + u'/');
    if (!entry.link) ListFoldersBelow(JoinNative(folder, entry.native), prefix + entry.name + u'/', list);
  }
}

// What ファイル検索 found last, for the calls that continue it with an empty pattern.
struct FileSearch {
  std::vector<Text> names;
  size_t next = 0;
};
FileSearch& LastFileSearch() {
  static FileSearch search;
  return search;
}

}  // namespace

void FileList(Text& result, const Text& argument, engine::Engine& engine) {
  const ListingArgument listing = ReadListingArgument(engine.EvaluatePhrase(argument));
  const NamePatterns patterns(listing.names);
  result.clear();
  for (const FolderEntry& entry : ReadFolder(listing.folder)) {
    if (!entry.folder && patterns.Matches(entry.name)) AddItem(result, entry.name);
  }
}

void FolderList(Text& result, const Text& argument, engine::Engine& engine) {
  const ListingArgument listing = ReadListingArgument(engine.EvaluatePhrase(argument));
  const NamePatterns patterns(listing.names);
  result.clear();
  for (const FolderEntry& entry : ReadFolder(listing.folder)) {
    if (entry.folder && patterns.Matches(entry.name)) AddItem(result, entry.name + u'/');
  }
}

void AllFileList(Text& result, const Text& argument, engine::Engine& engine) {
  const ListingArgument listing = ReadListingArgument(engine.EvaluatePhrase(argument));
  result.clear();
  ListFilesBelow(listing.folder, {}, NamePatterns(listing.names), result);
}

void AllFolderList(Text& result, const Text& argument, engine::Engine& engine) {
  const Text written = engine.EvaluatePhrase(argument);
  result.clear();
  if (written.empty()) return;
  ListFoldersBelow(ReadListingArgument(written).folder, {}, result);
}

void FindFile(Text& result, const Text& argument, engine::Engine& engine) {
  FileSearch& search = LastFileSearch();
  const Text pattern = engine.EvaluatePhrase(argument);
  if (!pattern.empty()) {
    const ListingArgument listing = ReadListingArgument(pattern);
    const NamePatterns patterns(listing.names);
    search = {};
    for (const FolderEntry& entry : ReadFolder(listing.folder)) {
      if (!entry.folder && patterns.Matches(entry.name)) search.names.push_back(entry.name);
    }
  }
  result.clear();
  if (search.next < search.names.size()) result = search.names[search.next++];
}

void FindFolder(Text& result, const Text& argument, engine::Engine& engine) {
  // Every folder here holds ".": the first name a search of it returns, and nothing when there is no folder.
  const std::string folder = NativeFolder(engine.EvaluatePhrase(argument));
  struct stat info {};
  const bool exists = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  result = exists ? Text(u".") : Text();
}

}  // namespace rvk::library::files
