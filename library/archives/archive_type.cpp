/*
 * Maps a path's extension to an archive kind, and for tar to its compression filter, by searching
 * a fixed table; it also maps each kind back to the upper-case name that messages show. Both
 * functions give an empty value when nothing matches: kUnknown with kNone, or an empty text.
 */
#include "library/archives/archive_type.h"

#include "library/files/paths.h"

namespace rvk::library::archives {

ArchiveType ArchiveTypeOfName(TextView path) {
  // The match below is exact text equality, so only an extension spelled as in the lower-case
  // table is found.
  const Text extension = files::ExtensionOf(path);
  struct Row {
    const char16_t* extension;
    ArchiveKind kind;
    TarFilter filter;
  };
  static constexpr Row kRows[] = {
      {u"lzh", ArchiveKind::kLzh, TarFilter::kNone},    {u"lha", ArchiveKind::kLzh, TarFilter::kNone},
      {u"cab", ArchiveKind::kCab, TarFilter::kNone},    {u"zip", ArchiveKind::kZip, TarFilter::kNone},
      {u"tar", ArchiveKind::kTar, TarFilter::kNone},    {u"tgz", ArchiveKind::kTar, TarFilter::kGzip},
      {u"gz", ArchiveKind::kTar, TarFilter::kGzip},     {u"taz", ArchiveKind::kTar, TarFilter::kCompress},
      {u"z", ArchiveKind::kTar, TarFilter::kCompress},  {u"tb2", ArchiveKind::kTar, TarFilter::kBzip2},
      {u"tbz", ArchiveKind::kTar, TarFilter::kBzip2},   {u"bz2", ArchiveKind::kTar, TarFilter::kBzip2},
      {u"txz", ArchiveKind::kTar, TarFilter::kXz},      {u"xz", ArchiveKind::kTar, TarFilter::kXz},
      {u"gca", ArchiveKind::kGca, TarFilter::kNone},    {u"rar", ArchiveKind::kRar, TarFilter::kNone},
      {u"7z", ArchiveKind::kSevenZip, TarFilter::kNone},
  };
  for (const Row& row : kRows) {
    // Each extension appears once, so the first match is the only one; for example "tgz" gives
    // {kTar, kGzip}.
    if (extension == row.extension) return {row.kind, row.filter};
  }
  // No row matched, so this is a default ArchiveType: kUnknown and kNone.
  return {};
}

Text ArchiveKindName(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kLzh: return u"LZH";
    case ArchiveKind::kCab: return u"CAB";
    case ArchiveKind::kZip: return u"ZIP";
    case ArchiveKind::kTar: return u"TAR";
    case ArchiveKind::kGca: return u"GCA";
    case ArchiveKind::kRar: return u"RAR";
    case ArchiveKind::kSevenZip: return u"7Z";
    // kUnknown has no name; it falls through to the empty text.
    case ArchiveKind::kUnknown: break;
  }
  return {};
}

}  // namespace rvk::library::archives
