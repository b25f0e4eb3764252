// Letter case, width, character codes of the system code page, and repetition.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "library/strings/conversion.h"

namespace rvk::library::strings {
namespace {

// UTF-8 so that failures print readable text.
std::string U8(TextView t) { return text::ToUtf8(t); }

TEST(StringConversionTest, LetterCase) {
  struct Case {
    const char16_t* text;
    const char16_t* upper;
    const char16_t* lower;
  };
  // ÷ and × sit among the Latin-1 letters yet have no case. ς stays as it is when lowered but
  // upper-cases to Σ, so this mapping is no round trip.
  const Case cases[] = {
      {u"abcXYZ123", u"ABCXYZ123", u"abcxyz123"},
      {u"ａｂｃＡＢＣ", u"ＡＢＣＡＢＣ", u"ａｂｃａｂｃ"},   // full-width letters too
      {u"àéöÀÉÖ÷×", u"ÀÉÖÀÉÖ÷×", u"àéöàéö÷×"},
      {u"ąĆčĹľŻ", u"ĄĆČĹĽŻ", u"ąćčĺľż"},                  // Latin Extended-A, both pairings
      {u"αβΓΔς", u"ΑΒΓΔΣ", u"αβγδς"},
      {u"привет МИР", u"ПРИВЕТ МИР", u"привет мир"},
      {u"漢字かなカナ", u"漢字かなカナ", u"漢字かなカナ"},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(ToUpperCase(c.text)), U8(c.upper)) << U8(c.text);
    EXPECT_EQ(U8(ToLowerCase(c.text)), U8(c.lower)) << U8(c.text);
  }
}

TEST(StringConversionTest, WidthWithTheYenSign) {
  struct Case {
    const char16_t* text;
    const char16_t* wide;
    const char16_t* narrow;
  };
  // Widening turns the backslash into the full-width yen sign, and narrowing turns it back. A
  // half-width kana followed by its voiced mark becomes one wide character, and narrowing splits パ
  // into ﾊ plus ﾟ.
  const Case cases[] = {
      {u"a\\b", u"ａ￥ｂ", u"a\\b"},
      {u"ａ￥ｂ", u"ａ￥ｂ", u"a\\b"},
      {u"ｶﾞｷﾞｸﾞ ｱ", u"ガギグ　ア", u"ｶﾞｷﾞｸﾞ ｱ"},
      {u"パピプ", u"パピプ", u"ﾊﾟﾋﾟﾌﾟ"},
      {u"Ａ１！", u"Ａ１！", u"A1!"},
      {u"漢字", u"漢字", u"漢字"},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(ToWideText(c.text)), U8(c.wide)) << U8(c.text);
    EXPECT_EQ(U8(ToNarrowText(c.text)), U8(c.narrow)) << U8(c.text);
  }
}

TEST(StringConversionTest, ShiftJisCodesBothWays) {
  struct Case {
    const char16_t* character;
    int32_t code;
  };
  // Double-byte codes are signed 16-bit values: あ is 0x82A0 = 33440, and 33440 − 65536 = −32096.
  // Single-byte characters keep their byte value.
  const Case cases[] = {
      {u"A", 65}, {u"あ", -32096}, {u"ｱ", 177}, {u"漢", -30017}, {u"　", -32448}, {u"\t", 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftJisCode(c.character), c.code) << U8(c.character);
    EXPECT_EQ(U8(CharacterOfCode(c.code).value_or(u"<none>")), U8(c.character)) << c.code;
  }
  EXPECT_EQ(ShiftJisCode(u"abc"), 97);          // the first character
  EXPECT_EQ(ShiftJisCode(u"😀"), 63);           // outside the code page: "?"
  EXPECT_FALSE(ShiftJisCode(u"").has_value());
  EXPECT_EQ(U8(CharacterOfCode(0x82A0).value_or(u"<none>")), "あ");  // unsigned form of the same code
  for (int32_t code : {-32769, 65536, 0x82, 0x8200, 0xFFFF}) {       // out of range, a lone lead byte, unassigned
    EXPECT_FALSE(CharacterOfCode(code).has_value()) << code;
  }
}

// Negative counts give empty text, and empty text repeats to empty at any count, so the limit is
// on the result's length. kMaxRepeatedLength / 2 + 1 copies of two characters pass it by one or
// two.
TEST(StringConversionTest, RepeatWithinTheLimit) {
  EXPECT_EQ(U8(RepeatText(u"ab", 3).value()), "ababab");
  EXPECT_EQ(U8(RepeatText(u"ab", 0).value()), "");
  EXPECT_EQ(U8(RepeatText(u"ab", -2).value()), "");
  EXPECT_EQ(U8(RepeatText(u"", 1000000000).value()), "");
  EXPECT_EQ(RepeatText(u"あい", 50000).value().size(), 100000u);
  EXPECT_FALSE(RepeatText(u"ab", static_cast<int32_t>(kMaxRepeatedLength / 2 + 1)).has_value());
  EXPECT_FALSE(RepeatText(u"x", INT32_MAX).has_value());
}

}  // namespace
}  // namespace rvk::library::strings
