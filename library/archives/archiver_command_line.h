// The command lines of the archivers the language's programs were written for: what 圧縮 and 解凍 ask of an
// archiver, built the way those archivers read them. The packing and unpacking here do the same work with
// libarchive; these requests are what they start from (the base folder and the items below it), and the command
// line stays the readable account of a request, as it appears in failure reports.
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::library::archives {

struct PackRequest {
  Text baseFolder;          // "" for the current folder
  std::vector<Text> items;  // files, folders or name patterns, below baseFolder unless written absolute
  Text commandLine;         // options, blank, "archive", blank, "base" (or nothing), blank, the file argument
};

// `options`: the switches the option words gave (each ending with a blank). `files`: one path, or several joined
// with top-level commas; several are read as a list and the base folder becomes the shortest folder among them,
// each item then cut to its path below it and named in a response file (`responseFile`, given as "@" and its
// name on the command line). One path written absolute (a drive letter, or "/" first) gives its folder as the base
// and its name (or "*.*" for a folder path ending in a separator) as the item.
PackRequest BuildPackRequest(const Text& options, const Text& archive, const Text& baseFolder, const Text& files,
                             const Text& responseFile);

// options (with a blank added), "archive", "destination"; a ZIP archive is unpacked with the extract switch "-x".
Text UnpackCommandLine(const Text& options, const Text& archive, const Text& destination, bool zip);

}  // namespace rvk::library::archives
