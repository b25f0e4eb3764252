// The pure parts of the archive library: entry names, links, kinds by name and the archivers' command lines.
#include <gtest/gtest.h>

#include <string>

#include "lang/text/utf.h"
#include "library/archives/archive_type.h"
#include "library/archives/archiver_command_line.h"
#include "library/archives/entry_names.h"

namespace rvk::library::archives {
namespace {

// Renders parts as "[a][b]"; an absent result reads "refused" and an empty list reads "", as the
// "/" case expects.
std::string Joined(const std::optional<std::vector<std::string>>& parts) {
  if (!parts) return "refused";
  std::string joined;
  for (const std::string& part : *parts) joined += "[" + part + "]";
  return joined;
}

// Both slash kinds separate, a leading root or drive is dropped, "." and empty parts vanish, and
// any ".." part refuses the name even where it would stay inside, as "a/.." shows.
TEST(ArchiveLibraryTest, EntryNamesStayBelowTheirFolder) {
  struct Case {
    std::string raw;
    const char* parts;
  };
  const Case cases[] = {
      {"a/b.txt", "[a][b.txt]"},
      {"dir\\file.txt", "[dir][file.txt]"},
      {"/etc/passwd", "[etc][passwd]"},
      {"C:\\Windows\\x.ini", "[Windows][x.ini]"},
      {"./a//./b", "[a][b]"},
      {"../x", "refused"},
      {"a/../../x", "refused"},
      {"a/..", "refused"},
      {"..foo/bar..", "[..foo][bar..]"},
      {"/", ""},
      {"日本/語.txt", "[日本][語.txt]"},
      // CP932 bytes, whose second byte may be 0x5C ("\\"): decoded first, so "ソ" is no separator.
      {"\x83\x5C\x83\x74\x83\x67.txt", "[ソフト.txt]"},
  };
  // Each failure message carries the raw name.
  for (const Case& c : cases) EXPECT_EQ(Joined(EntryPathParts(c.raw)), c.parts) << c.raw;
}

TEST(ArchiveLibraryTest, LinksMustPointInside) {
  EXPECT_TRUE(LinkStaysInside({"a", "link"}, "../b.txt"));
  EXPECT_TRUE(LinkStaysInside({"link"}, "sub/../ok.txt"));
  EXPECT_TRUE(LinkStaysInside({"link"}, "."));
  EXPECT_FALSE(LinkStaysInside({"link"}, "../outside"));
  EXPECT_FALSE(LinkStaysInside({"a", "link"}, "../../x"));
  EXPECT_FALSE(LinkStaysInside({"link"}, "a/../../x"));
  EXPECT_FALSE(LinkStaysInside({"link"}, "/etc"));
  // An empty target is refused, as is an absolute one.
  EXPECT_FALSE(LinkStaysInside({"link"}, ""));
}

// Upper-case extensions such as .LZH and .Z are recognised; .Z, .taz and the other short forms map
// to tar with their filter, and an unknown or missing extension gives kUnknown.
TEST(ArchiveLibraryTest, KindsByName) {
  struct Case {
    const char16_t* name;
    ArchiveKind kind;
    TarFilter filter;
  };
  const Case cases[] = {
      {u"a.LZH", ArchiveKind::kLzh, TarFilter::kNone},   {u"a.zip", ArchiveKind::kZip, TarFilter::kNone},
      {u"a.tgz", ArchiveKind::kTar, TarFilter::kGzip},   {u"a.tar.gz", ArchiveKind::kTar, TarFilter::kGzip},
      {u"a.taz", ArchiveKind::kTar, TarFilter::kCompress}, {u"a.Z", ArchiveKind::kTar, TarFilter::kCompress},
      {u"a.tb2", ArchiveKind::kTar, TarFilter::kBzip2},  {u"a.tbz", ArchiveKind::kTar, TarFilter::kBzip2},
      {u"a.txz", ArchiveKind::kTar, TarFilter::kXz},     {u"a.gca", ArchiveKind::kGca, TarFilter::kNone},
      {u"a.rar", ArchiveKind::kRar, TarFilter::kNone},   {u"a.7z", ArchiveKind::kSevenZip, TarFilter::kNone},
      {u"a.dat", ArchiveKind::kUnknown, TarFilter::kNone}, {u"noext", ArchiveKind::kUnknown, TarFilter::kNone},
  };
  for (const Case& c : cases) {
    const ArchiveType type = ArchiveTypeOfName(c.name);
    EXPECT_EQ(type.kind, c.kind) << text::ToUtf8(c.name);
    EXPECT_EQ(type.filter, c.filter) << text::ToUtf8(c.name);
  }
}

// The pack command line is options, a space, the quoted archive, the quoted base folder, then
// either the quoted items or "@" and the list file.
TEST(ArchiveLibraryTest, CommandLinesOfTheArchivers) {
  struct Case {
    const char16_t* options;
    const char16_t* base;
    const char16_t* files;
    const char16_t* baseFolder;
    const char16_t* items;
    const char16_t* commandLine;
  };
  // Without a base folder its slot stays empty, hence two spaces before "a.txt" in the first case;
  // a folder path becomes "*.*" in that folder.
  const Case cases[] = {
      {u"", u"", u"a.txt", u"", u"a.txt", u" \"x.lzh\"  \"a.txt\""},
      {u"-n1 ", u"C:\\src\\", u"a.txt", u"C:\\src\\", u"a.txt", u"-n1  \"x.lzh\" \"C:\\src\\\" \"a.txt\""},
      {u"", u"", u"C:\\data\\report.doc", u"C:\\data\\", u"report.doc",
       u" \"x.lzh\" \"C:\\data\\\" \"report.doc\""},
      {u"", u"", u"C:\\data\\", u"C:\\data\\", u"*.*", u" \"x.lzh\" \"C:\\data\\\" \"*.*\""},
      {u"", u"", u"/home/u/a.txt", u"/home/u/", u"a.txt", u" \"x.lzh\" \"/home/u/\" \"a.txt\""},
      {u"", u"ignored", u"C:\\a\\b\\c.txt,C:\\a\\d.txt", u"C:\\a\\", u"b\\c.txt|d.txt",
       u" \"x.lzh\" \"C:\\a\\\" @7.tmp"},
  };
  for (const Case& c : cases) {
    const PackRequest request = BuildPackRequest(c.options, u"x.lzh", c.base, c.files, u"7.tmp");
    Text items;
    // Joins the items with "|" so the whole list compares in one check.
    for (const Text& item : request.items) items += (items.empty() ? u"" : u"|") + item;
    EXPECT_EQ(request.baseFolder, c.baseFolder) << text::ToUtf8(c.files);
    EXPECT_EQ(items, c.items) << text::ToUtf8(c.files);
    EXPECT_EQ(request.commandLine, c.commandLine) << text::ToUtf8(c.files);
  }
  // With the flag false nothing goes between the options and the spaces; with it true "-x" goes
  // there.
  EXPECT_EQ(UnpackCommandLine(u"-n1 ", u"a.lzh", u"out", false), u"-n1   \"a.lzh\" \"out\"");
  EXPECT_EQ(UnpackCommandLine(u"", u"a.zip", u"C:\\out", true), u"-x  \"a.zip\" \"C:\\out\"");
}

}  // namespace
}  // namespace rvk::library::archives
