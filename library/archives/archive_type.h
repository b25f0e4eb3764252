// Which kind of archive a file is: by its extension, else by what it holds.
#pragma once

#include <string>

#include "lang/text/text.h"

namespace rvk::library::archives {

enum class ArchiveKind { kUnknown, kLzh, kCab, kZip, kTar, kGca, kRar, kSevenZip };
enum class TarFilter { kNone, kGzip, kBzip2, kXz, kCompress };

struct ArchiveType {
  ArchiveKind kind = ArchiveKind::kUnknown;
  TarFilter filter = TarFilter::kNone;  // for kTar
};

// By the lower-cased extension: lzh, cab, zip, gca, rar, 7z; tar and its compressed forms (tgz, taz, tb2, tbz,
// z, and gz, bz2, xz, txz for names such as a.tar.gz). Unknown for any other extension.
ArchiveType ArchiveTypeOfName(TextView path);

// The kind's name as messages give it (ZIP, LZH …).
Text ArchiveKindName(ArchiveKind kind);

}  // namespace rvk::library::archives
