// The pure helpers of the file library: paths taken apart and related, name patterns, the XDG user directories,
// the drive list, byte-size texts and desktop entries.
#include <gtest/gtest.h>

#include <string>

#include "lang/text/utf.h"
#include "library/files/byte_size.h"
#include "library/files/drive_object.h"
#include "library/files/drives.h"
#include "library/files/paths.h"
#include "library/files/shortcuts.h"
#include "library/files/known_folders.h"
#include "library/files/wildcards.h"

namespace rvk::library::files {
namespace {

// Each path is split four ways. The folder keeps everything through the last separator of either
// kind, so "mixed\dir/x.Ｊｐｇ" gives "mixed\dir/" and the name "x.Ｊｐｇ". The extension is the text
// after the name's last dot, lowered even for full-width letters. The added separator copies the
// last one the path uses, a backslash for "C:\data\Report.TXT", and is "/" when the path has none;
// a path that already ends in one is left as it is.
TEST(FilePathsTest, PartsOfAPath) {
  struct Case {
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* extension;
    const char16_t* withSeparator;
  };
  const Case cases[] = {
      {u"C:\\data\\Report.TXT", u"C:\\data\\", u"Report.TXT", u"txt", u"C:\\data\\Report.TXT\\"},
      {u"/home/a/b.tar.gz", u"/home/a/", u"b.tar.gz", u"gz", u"/home/a/b.tar.gz/"},
      {u"mixed\\dir/x.Ｊｐｇ", u"mixed\\dir/", u"x.Ｊｐｇ", u"ｊｐｇ", u"mixed\\dir/x.Ｊｐｇ/"},
      {u"dir.d/noext", u"dir.d/", u"noext", u"", u"dir.d/noext/"},  // a "." in a folder is no extension
      {u"plain", u"", u"plain", u"", u"plain/"},
      {u"folder/", u"folder/", u"", u"", u"folder/"},
      {u"", u"", u"", u"", u"/"},
  };
  // Paths are char16_t, so each is turned into UTF-8 before it is streamed into the failure
  // message that names the failing case.
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << text::ToUtf8(c.path);
    EXPECT_EQ(FileNameOf(c.path), c.name) << text::ToUtf8(c.path);
    EXPECT_EQ(ExtensionOf(c.path), c.extension) << text::ToUtf8(c.path);
    EXPECT_EQ(AddSeparator(c.path), c.withSeparator) << text::ToUtf8(c.path);
  }
}

// The result climbs with ".." once for each base segment that is not shared with the target, then
// descends into the rest. For "C:\a\b\" and "C:\a\c.txt" the shared part is "C:\a\" and one
// segment, "b", is left, so the result is "..\c.txt", written with the base's backslashes. "." and
// ".." inside the base are resolved before comparing, and a pair that cannot be related gives the
// target as written.
TEST(FilePathsTest, RelativePathsCompareWholeSegments) {
  struct Case {
    const char16_t* base;
    const char16_t* target;
    const char16_t* relative;
  };
  const Case cases[] = {
      {u"C:\\a\\b\\", u"C:\\a\\c.txt", u"..\\c.txt"},
      {u"/home/user/docs/", u"/home/user/docs/a/b.txt", u"a/b.txt"},
      // Comparing characters would take "ab" as inside "a"; segments do not.
      {u"/data/a/", u"/data/ab/x.txt", u"../ab/x.txt"},
      {u"/data/a/file.txt", u"/data/b/y.txt", u"../b/y.txt"},  // a base naming a file: its folder counts
      {u"/x/y/z/", u"/x/", u"../../"},
      {u"/x/", u"/x/", u""},
      {u"/x/y/z/", u"/x/q/", u"../../q/"},
      {u"/x/./y/../y/", u"/x/y/w", u"w"},
      {u"docs/", u"docs/sub/a.txt", u"sub/a.txt"},
      {u"/abs/", u"rel/a.txt", u"rel/a.txt"},         // absolute against relative: as written
      {u"../up/", u"x.txt", u"x.txt"},                // above the start nothing is known
      {u"C:\\a\\", u"D:\\a\\b.txt", u"b.txt"},        // drive letters are mapped away
  };
  // Both inputs go into the failure message, since each result depends on the pair.
  for (const Case& c : cases) {
    EXPECT_EQ(RelativePath(c.base, c.target), c.relative) << text::ToUtf8(c.base) << " " << text::ToUtf8(c.target);
  }
}

// A scheme before the colon marks an address; a single drive letter, a colon after a slash or no
// colon at all does not.
TEST(FilePathsTest, AddressesHaveASchemeDriveLettersDoNot) {
  EXPECT_TRUE(IsAddress(u"https://example.com/"));
  EXPECT_TRUE(IsAddress(u"mailto:someone@example.com"));
  EXPECT_FALSE(IsAddress(u"C:\\data"));
  EXPECT_FALSE(IsAddress(u"/home/a:b"));
  EXPECT_FALSE(IsAddress(u"plain.txt"));
}

// The cases pin each wildcard: "*" matches any run including none, "?" exactly one character, "#"
// one digit, "[a-c]" one character of a range without regard to case, "[!a-c]" one outside it, and
// "[*]" a literal star. "*.*" also matches a name with no dot, while "*." does not. An unclosed
// "[" is taken literally and an empty "[]" consumes nothing.
TEST(WildcardsTest, PatternsMatchWithoutRegardToCase) {
  struct Case {
    const char16_t* name;
    const char16_t* pattern;
    bool matches;
  };
  // The last case sets thirty characters against six stars and a final "c" that never appears; a
  // matcher that retried every split of the name between the stars would take a very long time to
  // answer false.
  const Case cases[] = {
      {u"Report.TXT", u"*.txt", true},   {u"report.txt", u"*.TXT", true},   {u"a.txt.bak", u"*.txt", false},
      {u"README", u"*.*", true},         {u".hidden", u"*", true},          {u"README", u"*.", false},
      {u"a1.dat", u"a#.dat", true},      {u"ab.dat", u"a#.dat", false},     {u"b.txt", u"[a-c].txt", true},
      {u"B.txt", u"[a-c].txt", true},    {u"d.txt", u"[!a-c]*", true},      {u"a.txt", u"[!a-c]*", false},
      {u"*.txt", u"[*].txt", true},      {u"x.txt", u"[*].txt", false},     {u"ab", u"a?", true},
      {u"a", u"a?", false},              {u"aXbXc", u"a*b*c", true},        {u"aXbXd", u"a*b*c", false},
      {u"[x", u"[x", true},              {u"ab", u"a[]b", true},            {u"日本語.txt", u"日本*", true},
      {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*c", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << text::ToUtf8(c.name) << " " << text::ToUtf8(c.pattern);
  }
  // The text is split at ";" and each piece trimmed, so " *.log " becomes "*.log"; a name matches
  // if any piece does. The empty piece after the last ";" does not make the list match everything,
  // as "a.dat" shows, while an empty text matches every name.
  const NamePatterns several(u"*.txt; *.log ;");
  EXPECT_TRUE(several.Matches(u"a.LOG"));
  EXPECT_FALSE(several.Matches(u"a.dat"));
  EXPECT_TRUE(NamePatterns(u"").MatchesEverything());
}

// Lines starting with "#" are skipped. A value must be double-quoted, a leading "$HOME" takes the
// given home, and an escaped quote inside becomes a plain quote. The result must then be absolute
// and differ from the home folder, or there is none: "$HOME/" yields "/home/u/", which counts as
// the home folder.
TEST(SpecialFoldersTest, UserDirsFileIsRead) {
  const std::string file =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"
      "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
      "XDG_MUSIC_DIR=\"$HOME/\"\n"
      "XDG_VIDEOS_DIR=\"$HOME/My \\\"Videos\\\"\"\n"
      "XDG_PICTURES_DIR=$HOME/unquoted\n"
      "XDG_TEMPLATES_DIR=\"relative/path\"\n";
  const std::string home = "/home/u";
  EXPECT_EQ(UserDirFromFile(file, "XDG_DESKTOP_DIR", home), "/home/u/デスクトップ");
  EXPECT_EQ(UserDirFromFile(file, "XDG_DOCUMENTS_DIR", home), "/srv/docs");
  EXPECT_EQ(UserDirFromFile(file, "XDG_VIDEOS_DIR", home), "/home/u/My \"Videos\"");
  EXPECT_EQ(UserDirFromFile(file, "XDG_MUSIC_DIR", home), std::nullopt);      // the home folder means none
  EXPECT_EQ(UserDirFromFile(file, "XDG_PICTURES_DIR", home), std::nullopt);   // not quoted
  EXPECT_EQ(UserDirFromFile(file, "XDG_TEMPLATES_DIR", home), std::nullopt);  // not absolute
  EXPECT_EQ(UserDirFromFile(file, "XDG_DOWNLOAD_DIR", home), std::nullopt);
  EXPECT_EQ(UserDirFromFile(file, "XDG_DESKTOP", home), std::nullopt);        // a key is matched whole
}

// Expected: "/" and then, in file order, each mount point whose source is a "/dev/" device, each
// given a trailing "/". The "proc" and "tmpfs" lines are left out, and so is "/boot/efi" even
// though its source is a device. "\040" is the mount table's octal escape for a space and is
// expected decoded.
TEST(DrivesTest, RootFirstThenDeviceMountPoints) {
  const std::string mounts =
      "/dev/sda2 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sda1 /boot/efi vfat rw 0 0\n"
      "/dev/sdb1 /media/user/USB\\040STICK vfat rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "/dev/sda3 /home ext4 rw 0 0\n"
      "/dev/sr0 /media/user/CD iso9660 ro 0 0\n";
  const std::vector<Text> roots = DriveRootsFromMounts(mounts);
  const std::vector<Text> expected = {u"/", u"/media/user/USB STICK/", u"/home/", u"/media/user/CD/"};
  EXPECT_EQ(roots, expected);
}

// Among the mount points that equal the folder or are a whole-segment prefix of it, the longest is
// picked, so "/homework" falls back to "/". Of two lines for the same point the later one wins.
// Escapes in the mount point are decoded before comparing, so the USB folder is found by its name
// with a space.
TEST(DrivesTest, TheMountThatHoldsAFolder) {
  const std::string mounts =
      "overlay / overlay rw 0 0\n"
      "/dev/sda3 /home ext4 rw 0 0\n"
      "/dev/sdb1 /media/user/USB\\040STICK vfat rw 0 0\n"
      "server:/x /home/shared nfs4 rw 0 0\n"
      "/dev/sda4 /home ext4 rw 0 0\n";
  const struct {
    const char* folder;
    const char* type;
    const char* source;
  } cases[] = {
      {"/", "overlay", "overlay"},
      {"/etc", "overlay", "overlay"},
      {"/homework", "overlay", "overlay"},      // a name that only begins like a mount point
      {"/home/user", "ext4", "/dev/sda4"},      // the later mount on the same point hides the earlier
      {"/home/shared/a", "nfs4", "server:/x"},  // the longest mount point wins
      {"/media/user/USB STICK", "vfat", "/dev/sdb1"},
  };
  for (const auto& c : cases) {
    const MountOf mount = FindMount(mounts, c.folder);
    EXPECT_EQ(mount.type, c.type) << c.folder;
    EXPECT_EQ(mount.source, c.source) << c.folder;
  }
}

// Several words map to one property name, and "freespace" shows that English is matched without
// regard to case. An unknown word and the empty word give nothing. Names are compared only when
// both sides have one, since the presence check already covers the other cases.
TEST(DrivesTest, PropertyWordsAndOwnNames) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"空き容量", u"FreeSpace"},   {u"空き領域", u"FreeSpace"}, {u"合計容量", u"TotalSize"},
      {u"ドライブ名", u"DriveLetter"}, {u"状態", u"IsReady"},      {u"freespace", u"FreeSpace"},
      {u"色", nullptr},              {u"", nullptr},
  };
  for (const auto& [word, own] : cases) {
    const std::optional<TextView> found = DrivePropertyName(word);
    EXPECT_EQ(found.has_value(), own != nullptr) << text::ToUtf8(word);
    if (found && own) {
      EXPECT_EQ(*found, TextView(own));
    }
  }
  EXPECT_EQ(DrivePropertyValue(u'C', u"DriveLetter"), u"C");
  EXPECT_EQ(DrivePropertyValue(u'C', u"IsReady"), u"1");
}

// The text keeps three significant digits, cut rather than rounded, in steps of 1024. 1200 / 1024
// = 1.171 gives "1.17"; 10239 / 1024 = 9.999 gives "9.99", not "10.0". 1024000 bytes is 1000 KB,
// four digits, so it moves up a unit: 1024000 / 1048576 = 0.976 gives "0.97 MB". INT64_MAX / 2^60
// is just below 8, giving "7.99 EB". Below 1024, negatives included, the whole count is printed
// with the byte word.
TEST(ByteSizeTest, ThreeDigitsCutDown) {
  const std::pair<int64_t, const char16_t*> cases[] = {
      {0, u"0 バイト"},          {1023, u"1023 バイト"},      {1024, u"1.00 KB"},
      {1200, u"1.17 KB"},        {10239, u"9.99 KB"},         {10240, u"10.0 KB"},
      {102400, u"100 KB"},       {1023999, u"999 KB"},        {1024000, u"0.97 MB"},
      {1048576, u"1.00 MB"},     {1073741824, u"1.00 GB"},    {1099511627776, u"1.00 TB"},
      {INT64_MAX, u"7.99 EB"},   {-5, u"-5 バイト"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatByteSize(bytes), text) << bytes;
}

// The command line splits at runs of whitespace. Double quotes group, \" is a literal quote and ""
// yields an empty argument; blank input yields none. The two escapes compound: the one backslash
// in "C:\dir" becomes two and then four, and "%" is doubled.
TEST(ShortcutsTest, CommandLinesAndExecArguments) {
  EXPECT_EQ(SplitCommandLine(R"(-a "b c"  d\"e "")"), (std::vector<std::string>{"-a", "b c", "d\"e", ""}));
  EXPECT_EQ(SplitCommandLine("   "), std::vector<std::string>{});
  // Quoted, with the characters the launcher treats specially escaped, then escaped as a string value.
  EXPECT_EQ(ExecArgument("plain"), "\"plain\"");
  EXPECT_EQ(ExecArgument("a b"), "\"a b\"");
  EXPECT_EQ(ExecArgument("$HOME `x` \"q\""), "\"\\\\$HOME \\\\`x\\\\` \\\\\"q\\\\\"\"");
  EXPECT_EQ(ExecArgument("C:\\dir"), "\"C:\\\\\\\\dir\"");
  EXPECT_EQ(ExecArgument("100%"), "\"100%%\"");
  // The UTF-8 bytes of the name and the space are percent-encoded, while the slashes stay.
  EXPECT_EQ(FileUri("/home/u/メモ 1.txt"), "file:///home/u/%E3%83%A1%E3%83%A2%201.txt");
}

// The true flag gives an Application entry whose Exec quotes the program and each argument through
// ExecArgument, followed by a Path line. The false flag gives a Link entry with a URL line and no
// Path, so the folder is dropped. A newline in the name is written as the two characters "\n".
TEST(ShortcutsTest, DesktopEntries) {
  EXPECT_EQ(DesktopEntryText({"Editor", true, "/usr/bin/editor", {"-n", "a b"}, "/home/u/Desktop/"}),
            "[Desktop Entry]\nType=Application\nName=Editor\nExec=\"/usr/bin/editor\" \"-n\" \"a b\"\n"
            "Path=/home/u/Desktop/\n");
  EXPECT_EQ(DesktopEntryText({"Line\nbreak", false, "file:///tmp/x", {}, "/ignored/"}),
            "[Desktop Entry]\nType=Link\nName=Line\\nbreak\nURL=file:///tmp/x\n");
}

}  // namespace
}  // namespace rvk::library::files
