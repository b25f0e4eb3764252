/*
 * Lists one folder's entries in an order that does not depend on the file system. ReadFolder walks
 * the folder with readdir and stats each name relative to the open folder without following links.
 * For a link, it stats the target to decide whether the entry counts as a folder. The entries are
 * then sorted with NameBefore. NativeFolder and JoinNative build native paths, treating an empty
 * folder as ".".
 */
#include "library/files/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "lang/text/utf.h"
#include "library/files/paths.h"

namespace rvk::library::files {

namespace {

char16_t Folded(char16_t c) {
  // ASCII A–Z and fullwidth Ａ–Ｚ are lowered by 0x20, which lands on their lowercase forms. Every
  // other character compares unchanged.
  if ((c >= u'A' && c <= u'Z') || (c >= u'Ａ' && c <= u'Ｚ')) return static_cast<char16_t>(c + 0x20);
  return c;
}

bool NameBefore(const FolderEntry& a, const FolderEntry& b) {
  const size_t common = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < common; ++i) {
    const char16_t x = Folded(a.name[i]);
    const char16_t y = Folded(b.name[i]);
    if (x != y) return x < y;
  }
  // A name that is a prefix of another sorts first. Names equal after folding fall back to exact
  // order, so "Ab" precedes "aB" because 'A' < 'a'.
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

}  // namespace

std::vector<FolderEntry> ReadFolder(const std::string& nativeFolder) {
  std::vector<FolderEntry> entries;
  DIR* folder = ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str());
  if (!folder) return entries;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry item;
    item.name = text::FromUtf8(name);
    item.native = name;
    struct stat info {};
    const int fd = ::dirfd(folder);
    // When fstatat fails, the entry is still listed, with `folder` and `link` both false.
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      item.link = S_ISLNK(info.st_mode);
      if (item.link) {
        struct stat target {};
        item.folder = ::fstatat(fd, name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode);
      } else {
        item.folder = S_ISDIR(info.st_mode);
      }
    }
    entries.push_back(std::move(item));
  }
  ::closedir(folder);
  std::sort(entries.begin(), entries.end(), NameBefore);
  return entries;
}

std::string NativeFolder(TextView folderPart) {
  const std::string native = NativePath(folderPart);
  return native.empty() ? "." : native;
}

std::string JoinNative(const std::string& folder, const std::string& name) {
  std::string joined = folder.empty() ? std::string(".") : folder;
  if (joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

}  // namespace rvk::library::files
