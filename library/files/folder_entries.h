// The entries of one folder, as the listing functions, the file commands and バックアップ see them.
#pragma once

#include <string>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::files {

struct FolderEntry {
  Text name;
  std::string native;   // the name as the file system holds it, which may not be valid UTF-8
  bool folder = false;  // a folder, or a link to one
  bool link = false;    // a symbolic link (a linked folder is listed but never entered)
};

// Every entry but "." and "..", hidden ones included, sorted by name without regard to letter case (then exactly),
// so that listings come out the same on every file system. Empty when the folder cannot be read.
std::vector<FolderEntry> ReadFolder(const std::string& nativeFolder);

// The folder part of a listing argument as this system names it: "." when the argument has none.
std::string NativeFolder(TextView folderPart);

// A native path joined with one more name.
std::string JoinNative(const std::string& folder, const std::string& name);

}  // namespace rvk::library::files
