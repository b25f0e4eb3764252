// The pure parts of the system library: key strokes as 入力 reads them, key numbers, application names.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "lang/text/utf.h"
#include "library/system/application_names.h"
#include "library/system/key_strokes.h"

namespace rvk::library::system {
namespace {

// One stroke as text: modifiers, then the character or "<keysym hex>".
std::string Describe(const std::vector<KeyStroke>& strokes) {
  std::string out;
  for (const KeyStroke& s : strokes) {
    out += "[";
    if (s.control) out += "C-";
    if (s.alt) out += "A-";
    if (s.shift) out += "S-";
    // A nonzero keysym wins over the character, printed as lowercase hex (0xff0d shows as
    // "<ff0d>").
    if (s.keysym) {
      char hex[24];
      std::snprintf(hex, sizeof hex, "<%lx>", s.keysym);
      out += hex;
    } else {
      // The character is one UTF-16 unit, made into a one-unit text before conversion.
      out += text::ToUtf8(Text(1, s.character));
    }
    out += "]";
  }
  return out;
}

// + is shift, ^ control and % alt; parentheses spread the modifiers over every key inside; ~ and
// {ENTER} give the same keysym; key names ignore letter case; braces escape the special
// characters; "{a 3}" repeats a key three times.
TEST(SystemLibraryTest, KeyStrokesReadTheKeySyntax) {
  struct Case {
    const char16_t* keys;
    const char* strokes;
  };
  const Case cases[] = {
      {u"ab", "[a][b]"},
      {u"+a^b%c", "[S-a][C-b][A-c]"},
      {u"^+(ab)c", "[C-S-a][C-S-b][c]"},
      {u"~{ENTER}{tab}", "[<ff0d>][<ff0d>][<ff09>]"},
      {u"{F5}{f12}", "[<ffc2>][<ffc9>]"},
      {u"{+}{^}{%}{~}{(}{)}{{}{}}", "[+][^][%][~][(][)][{][}]"},
      {u"{a 3}{LEFT 2}", "[a][a][a][<ff51>][<ff51>]"},
      {u"あ1", "[あ][1]"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    // An empty optional means the key text could not be read at all.
    const std::optional<std::vector<KeyStroke>> strokes = ParseKeyStrokes(c.keys);
    ASSERT_TRUE(strokes) << c.strokes;
    EXPECT_EQ(Describe(*strokes), c.strokes) << text::ToUtf8(c.keys);
  }
  // Rejected: an unknown name, an unclosed brace, unbalanced parentheses, a modifier with no key
  // after it, a lone closing brace, and a repeat count that is not a number.
  for (const char16_t* bad : {u"{NOSUCHKEY}", u"{ENTER", u"(ab", u"ab)", u"a+", u"}", u"{a x}"}) {
    EXPECT_FALSE(ParseKeyStrokes(bad)) << text::ToUtf8(bad);
  }
}

// Key numbers are turned into X11 keysyms; a number with no key, such as 7, gives 0.
TEST(SystemLibraryTest, KeyNumbersNameTheirKeys) {
  EXPECT_EQ(KeysymOfKeyNumber(65), static_cast<unsigned long>(XK_a));
  EXPECT_EQ(KeysymOfKeyNumber(0x31), static_cast<unsigned long>(XK_1));
  EXPECT_EQ(KeysymOfKeyNumber(13), static_cast<unsigned long>(XK_Return));
  EXPECT_EQ(KeysymOfKeyNumber(97), static_cast<unsigned long>(XK_KP_1));  // the number 97 is keypad 1
  EXPECT_EQ(KeysymOfKeyNumber(0x70), static_cast<unsigned long>(XK_F1));
  EXPECT_EQ(KeysymOfKeyNumber(0xA1), static_cast<unsigned long>(XK_Shift_R));
  EXPECT_EQ(KeysymOfKeyNumber(7), 0ul);
  // Mouse key numbers map to X buttons: 1 stays 1, 2 becomes 3, 4 becomes 2, and a keyboard number
  // such as 65 gives 0.
  EXPECT_EQ(MouseButtonOfKeyNumber(1), 1);
  EXPECT_EQ(MouseButtonOfKeyNumber(2), 3);
  EXPECT_EQ(MouseButtonOfKeyNumber(4), 2);
  EXPECT_EQ(MouseButtonOfKeyNumber(65), 0);
}

TEST(SystemLibraryTest, ApplicationNamesFollowTheOverride) {
  // The override is a ";"-separated list of name=command pairs; NOTEPAD.EXE finds the notepad.exe
  // pair, so names ignore letter case.
  const ApplicationChoice editor = ChooseApplication(u"NOTEPAD.EXE", "calc.exe=/x/calc;notepad.exe=/x/edit");
  EXPECT_TRUE(editor.known);
  EXPECT_EQ(editor.command, std::vector<std::string>{"/x/edit"});
  // "calc" reaches the calc.exe pair; an empty command after "=" keeps the name known but leaves
  // no command, with a reason given.
  const ApplicationChoice none = ChooseApplication(u"calc", "calc.exe=");
  EXPECT_TRUE(none.known);
  EXPECT_TRUE(none.command.empty());
  EXPECT_FALSE(none.missingReason.empty());
  // Without an override, a known name can still have no command, and an unlisted name such as
  // gedit is not known.
  EXPECT_TRUE(ChooseApplication(u"defrag.exe", "").command.empty());
  EXPECT_FALSE(ChooseApplication(u"gedit", "").known);
}

}  // namespace
}  // namespace rvk::library::system
