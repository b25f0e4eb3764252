// The pure parts of the registry library: target words, registry paths, values read back, settings-file text,
// Windows command lines and the desktop projection of a file type.
#include <gtest/gtest.h>

#include <string>

#include "lang/text/utf.h"
#include "library/registry/desktop_file_types.h"
#include "library/registry/profile_text.h"
#include "library/registry/registry_paths.h"
#include "library/registry/registry_values.h"
#include "library/registry/target_words.h"
#include "platform/windows_command_line.h"

namespace rvk::library::registry {
namespace {

using platform::RegistryValue;

// Puts each word in brackets so the word count, the word edges and empty words all show in one
// string; for example the words 電卓 and an empty word give "[電卓][]".
std::string Joined(const std::vector<Text>& words) {
  std::string joined;
  for (const Text& word : words) joined += "[" + text::ToUtf8(word) + "]";
  return joined;
}

// Cut points are each の outside 「」 and （）, so a の inside a quoted registry path or inside brackets
// stays part of its word, and a trailing の leaves an empty last word.
TEST(RegistryLibraryTest, TargetWordsCutAtNoOutsideBrackets) {
  struct Case {
    const char16_t* phrase;
    const char* words;
  };
  const Case cases[] = {
      {u"レジストリの「HKEY_CURRENT_USER\\Software\\の\\Y」", "[レジストリ][「HKEY_CURRENT_USER\\Software\\の\\Y」]"},
      {u"設定ファイルの「節」の「キー」", "[設定ファイル][「節」][「キー」]"},
      {u"電卓の幅", "[電卓][幅]"},
      {u"名前（「aのb」）の値", "[名前（「aのb」）][値]"},
      {u"のだけ", "[のだけ]"},  // a の at the very start belongs to the first word
      {u"電卓", "[電卓]"},
      {u"電卓の", "[電卓][]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(SplitAtNo(c.phrase, nullptr)), c.words) << c.words;
}

// The key is everything before the last backslash and the name everything after it, with the hive
// upper-cased; separators counts the backslashes, so the first case has 3. A trailing backslash
// gives an empty name, and a bare hive or an empty key name between two backslashes is no value
// path.
TEST(RegistryLibraryTest, ValuePathsSplitAtFirstAndLastBackslash) {
  struct Case {
    const char16_t* path;
    bool valid;
    const char16_t* key;
    const char16_t* name;
    int separators;
  };
  const Case cases[] = {
      {u"HKEY_CURRENT_USER\\Software\\Example\\Size", true, u"HKEY_CURRENT_USER\\Software\\Example", u"Size", 3},
      {u"hkey_current_user\\Software\\Size", true, u"HKEY_CURRENT_USER\\Software", u"Size", 2},
      {u"HKEY_CURRENT_USER\\Software\\Example\\", true, u"HKEY_CURRENT_USER\\Software\\Example", u"", 3},
      {u"HKEY_CURRENT_USER\\Size", true, u"HKEY_CURRENT_USER", u"Size", 1},
      {u"HKEY_CURRENT_USER\\Software\\\\Size", false, u"", u"", 0},  // an empty key name
      {u"HKEY_CURRENT_USER", false, u"", u"", 0},
  };
  for (const Case& c : cases) {
    const std::optional<RegistryValuePath> path = ParseValuePath(c.path);
    ASSERT_EQ(path.has_value(), c.valid) << text::ToUtf8(c.path);
    // An invalid path has no parts to check; its validity was already asserted.
    if (!path) continue;
    EXPECT_EQ(path->key, c.key);
    EXPECT_EQ(path->name, c.name);
    EXPECT_EQ(path->separators, c.separators);
  }
  // Hive names are matched without case and come back in upper case; short forms such as HKCU are
  // not hives.
  EXPECT_EQ(HiveName(u"hkey_classes_root"), Text(u"HKEY_CLASSES_ROOT"));
  EXPECT_EQ(HiveName(u"HKEY_DYN_DATA"), Text(u"HKEY_DYN_DATA"));
  EXPECT_FALSE(HiveName(u"HKCU"));
  // A key path may end in one backslash, which is dropped, but an empty key name inside it makes
  // it invalid.
  EXPECT_EQ(ParseKeyPath(u"HKEY_CURRENT_USER\\"), Text(u"HKEY_CURRENT_USER"));
  EXPECT_EQ(ParseKeyPath(u"hkey_current_user\\Software\\X\\"), Text(u"HKEY_CURRENT_USER\\Software\\X"));
  EXPECT_FALSE(ParseKeyPath(u"HKEY_CURRENT_USER\\a\\\\b"));
}

// A string stops at its first zero, so "ab\0cd" reads as "ab". A dword is eight upper-case hex
// digits, so 31 reads as 0000001F. Other kinds are read from their hex text by their type prefix,
// and text in no known form reads as empty.
TEST(RegistryLibraryTest, ValuesReadBackInTheirTypesForm) {
  struct Case {
    RegistryValue value;
    const char16_t* text;
  };
  const Case cases[] = {
      {RegistryValue::String(u"あいう"), u"あいう"},
      {RegistryValue::String(Text(u"ab\0cd", 5)), u"ab"},
      {RegistryValue::Dword(31), u"0000001F"},
      {RegistryValue::Dword(0xFFFFFFFFu), u"FFFFFFFF"},
      {{RegistryValue::Kind::kOther, u"hex:01,ab,ff", 0}, u"01,AB,FF"},
      {{RegistryValue::Kind::kOther, u"hex:01,00,ff", 0}, u"01"},
      {{RegistryValue::Kind::kOther, u"hex(2):25,00,41,00,25,00,00,00", 0}, u"%A%"},
      {{RegistryValue::Kind::kOther, u"hex(7):41,00,00,00,42,00,00,00,00,00", 0}, u"41"},
      {{RegistryValue::Kind::kOther, u"hex(b):2a,00,00,00,00,00,00,00", 0}, u"2A"},
      {{RegistryValue::Kind::kOther, u"nonsense", 0}, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueText(c.value), c.text) << text::ToUtf8(c.text);
  // No size limit on what is read back.
  const Text large(100000, u'x');
  EXPECT_EQ(ValueText(RegistryValue::String(large)), large);
}

// Section and key names match without case, and only the first section and key of a name count, so
// Width reads 640 and not the later 1. Blanks around a value go, quotes are removed with what they
// hold kept as is, and a line without = is a key with an empty value.
TEST(RegistryLibraryTest, ProfileTextReadsByTheProfileRules) {
  const ProfileText profile(
      u"; comment\r\n[Window]\r\n Width = 640 \r\nTitle=\"  quoted  \"\r\nName='x'\r\nflag\r\n"
      u"[window]\r\nWidth=1\r\n[Other]\r\nWidth=2\r\n");
  EXPECT_EQ(profile.Read(u"window", u"WIDTH"), Text(u"640"));  // the first section and key of a name count
  EXPECT_EQ(profile.Read(u"Window", u"Title"), Text(u"  quoted  "));
  EXPECT_EQ(profile.Read(u"Window", u"Name"), Text(u"x"));
  EXPECT_EQ(profile.Read(u"Window", u"flag"), Text(u""));
  EXPECT_EQ(profile.Read(u"Other", u"Width"), Text(u"2"));
  EXPECT_FALSE(profile.Read(u"Window", u"; comment"));
  EXPECT_FALSE(profile.Read(u"Missing", u"Width"));
  EXPECT_FALSE(profile.Read(u"Other", u"Height"));
}

TEST(RegistryLibraryTest, ProfileTextWritesKeepOtherLines) {
  struct Case {
    const char16_t* before;
    void (*change)(ProfileText&);
    const char16_t* after;
  };
  const Case cases[] = {
      {u"", [](ProfileText& p) { p.Write(u"A", u"k", u"1"); }, u"[A]\r\nk=1\r\n"},
      {u"[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n", [](ProfileText& p) { p.Write(u"a", u"K", u"9"); },
       u"[A]\r\nk=9\r\n\r\n[B]\r\nx=2\r\n"},
      // A new key goes after the section's last non-blank line; line ends stay as the file has them.
      {u"[A]\nk=1\n\n[B]\nx=2", [](ProfileText& p) { p.Write(u"A", u"n", u"v"); }, u"[A]\nk=1\nn=v\n\n[B]\nx=2"},
      {u"[A]\nk=1", [](ProfileText& p) { p.Write(u"A", u"n", u"v"); }, u"[A]\nk=1\nn=v\n"},
      {u"[A]\r\nk=1", [](ProfileText& p) { p.Write(u"B", u"n", u"v"); }, u"[A]\r\nk=1\r\n[B]\r\nn=v\r\n"},
      {u"[A]\r\nk=1\r\nm=2\r\n[B]\r\nx=2\r\n", [](ProfileText& p) { p.RemoveKey(u"A", u"k"); },
       u"[A]\r\nm=2\r\n[B]\r\nx=2\r\n"},
      {u"[A]\r\nk=1\r\n[B]\r\nx=2\r\n", [](ProfileText& p) { p.RemoveSection(u"a"); }, u"[B]\r\nx=2\r\n"},
  };
  // Each case starts from its own text, so no change carries over to the next case.
  for (const Case& c : cases) {
    ProfileText profile(c.before);
    c.change(profile);
    EXPECT_EQ(profile.ToText(), c.after) << text::ToUtf8(c.before);
  }
  // A 1 MB line is one value like any other.
  const Text longValue(1 << 20, u'v');
  // 1 << 20 is 1,048,576 characters on one line.
  ProfileText profile(u"[A]\r\nk=" + longValue + u"\r\n");
  EXPECT_EQ(profile.Read(u"A", u"k"), longValue);
}

// A section name holding a line break could start a new section, so it is refused, as is a blank
// one. A key may not hold =, nor start with [ or ;. A value may hold =, brackets and ; but no line
// break.
TEST(RegistryLibraryTest, ProfileNamesThatWouldChangeTheFileAreRefused) {
  EXPECT_FALSE(ProfileSectionProblem(u"Window"));
  EXPECT_TRUE(ProfileSectionProblem(u"a]\r\n[Secure"));
  EXPECT_TRUE(ProfileSectionProblem(u" "));
  EXPECT_FALSE(ProfileKeyProblem(u"Width"));
  EXPECT_TRUE(ProfileKeyProblem(u"a=b"));
  EXPECT_TRUE(ProfileKeyProblem(u"[x"));
  EXPECT_TRUE(ProfileKeyProblem(u";x"));
  EXPECT_FALSE(ProfileValueProblem(u"a=b [c] ;d"));
  EXPECT_TRUE(ProfileValueProblem(u"1\r\n[Other]"));
  EXPECT_TRUE(ProfileValueProblem(u"1\nx=2"));
}

// Backslashes are plain except before a quote: three backslashes and a quote give one backslash
// and a plain quote, so a\\\"b gives a\"b, while two backslashes before a closing quote give one.
// A doubled quote inside quotes is one quote, "" is an empty argument and blanks alone give none.
TEST(RegistryLibraryTest, WindowsCommandLinesSplitByItsRules) {
  struct Case {
    const char16_t* line;
    const char* arguments;
  };
  const Case cases[] = {
      {u"notepad.exe a.txt", "[notepad.exe][a.txt]"},
      {u"\"C:\\Program Files\\x.exe\" \"%1\" /n", "[C:\\Program Files\\x.exe][%1][/n]"},
      {u"C:\\dir\\prog.exe", "[C:\\dir\\prog.exe]"},
      {u"p a\\\\\\\"b \"c d\"e", "[p][a\\\"b][c de]"},
      {u"p \"a\\\\\" b", "[p][a\\][b]"},
      {u"p \"say \"\"hi\"\"\"", "[p][say \"hi\"]"},
      {u"p a\\b\\c", "[p][a\\b\\c]"},
      {u"  p\t\"\"  ", "[p][]"},
      {u"   ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Joined(platform::SplitWindowsCommandLine(c.line)), c.arguments) << c.arguments;
  }
}

// Names are lower-cased and each byte outside the kept set becomes _ and two hex digits, so "/"
// gives _2f and 文 gives one _xx per UTF-8 byte. In the Exec line the drive is dropped and
// backslashes become slashes, %1 becomes a bare %f that is added at the end if missing, every
// other argument is quoted, % is doubled and $ is backslash-escaped.
TEST(RegistryLibraryTest, FileTypesProjectToValidDesktopNames) {
  EXPECT_EQ(MimeTypeName(u"ABCFile"), "application/x-rvkrun-abcfile");
  EXPECT_EQ(MimeTypeName(u"../x y"), "application/x-rvkrun-.._2fx_20y");
  EXPECT_EQ(MimeTypeName(u"文"), "application/x-rvkrun-_e6_96_87");
  EXPECT_EQ(DesktopExecLine(u"\"C:\\Tools\\my edit\" \"%1\" -n"), "\"/Tools/my edit\" %f \"-n\"");
  EXPECT_EQ(DesktopExecLine(u"viewer --zoom=100%"), "\"viewer\" \"--zoom=100%%\" %f");
  EXPECT_EQ(DesktopExecLine(u"sh -c \"echo $HOME\" %1"), "\"sh\" \"-c\" \"echo \\\\$HOME\" %f");
}

}  // namespace
}  // namespace rvk::library::registry
