// EUC-JP, ISO-2022-JP and UTF-8 over the CP932 codec: every CP932 character there and back, the known codes of
// each encoding, and the malformed and truncated input a file or a web page can bring.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "library/encodings/cp932.h"
#include "library/encodings/encoding.h"
#include "library/encodings/euc_jp.h"
#include "library/encodings/iso2022jp.h"
#include "library/encodings/utf8.h"

namespace rvk::library::encodings {
namespace {

// Spells each byte as two upper-case hex digits with one space between bytes, so failures print
// readably. The high nibble indexes kDigits first, then the low one: bytes A4 A2 give "A4 A2", and
// an empty view gives "".
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The loop variable is unsigned char so that bytes from 0x80 up are not sign-extended before the
  // shift and the mask.
  for (unsigned char byte : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

// Spells each UTF-16 unit as four upper-case hex digits, with a space before every unit but the
// first. For example, u"aあ" gives "0061 3042", and a character outside the BMP shows as its two
// surrogate units.
std::string Units(TextView text) {
  std::string out;
  // A unit never exceeds FFFF, so one space, four digits and the terminating NUL fit in six of
  // these eight chars.
  char buffer[8];
  for (char16_t unit : text) {
    std::snprintf(buffer, sizeof buffer, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(unit));
    out += buffer;
  }
  return out;
}

// Private-use range U+E000 to U+F8FF. The encoders write these as ? (see the user-defined cases),
// so they cannot round-trip and are kept out of the character list.
bool IsUserDefined(char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

// Every character of CP932 outside its user-defined area, each once, in code order. LF is left out: the
// Japanese encodings read a bare LF back as CR LF on purpose (see the line-break cases).
Text EveryCp932Character() {
  // Several codes can decode to the same unit. The set keeps only the first, so each character is
  // tested once, at its lowest code.
  std::set<char16_t> seen;
  Text all;
  const auto add = [&](int code) {
    const char16_t unit = rvk::encodings::DecodeCp932Code(code);
    // Units that decode to U+FFFD are skipped, and so are LF and private-use units. Because of the
    // short-circuit, insert runs only for units that passed the other checks; its second member is
    // false on a repeat.
    if (unit == u'\uFFFD' || unit == u'\n' || IsUserDefined(unit) || !seen.insert(unit).second) return;
    all.push_back(unit);
  };
  // The 256 single-byte codes come first. Then every lead 0x81 to 0xFC is paired with every trail
  // 0x40 to 0xFC as one code lead<<8|trail; lead 0x88 with trail 0x9F gives 0x889F.
  for (int code = 0; code < 0x100; ++code) add(code);
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) add(lead << 8 | trail);
  }
  return all;
}

TEST(TextEncodings, EveryCp932CharacterRoundTrips) {
  const Text all = EveryCp932Character();
  // 127 single bytes but LF, 63 katakana and the double-byte characters that are not repeats or user-defined:
  // the count keeps the loops below from passing over nothing.
  ASSERT_EQ(all.size(), 7516u);
  // SCOPED_TRACE prints the enum's number, so a failure inside the loop names the encoding it
  // happened in.
  for (const Encoding encoding : {Encoding::kEucJp, Encoding::kIso2022Jp, Encoding::kUtf8}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    // The list is copied so that only the ISO-2022-JP pass loses ESC and the other encodings still
    // cover it.
    Text text = all;
    // ESC starts ISO-2022-JP's own escape sequences and cannot be a character there.
    if (encoding == Encoding::kIso2022Jp) std::erase(text, u'\x1B');
    for (const char16_t unit : text) {
      // Each character is encoded alone, so a failure names one unit and its exact bytes.
      const Text one(1, unit);
      const std::string bytes = EncodeText(one, encoding);
      ASSERT_EQ(DecodeBytes(bytes, encoding), one) << Units(one) << " as " << Hex(bytes);
      // Only ? itself may encode to the same bytes as the text "?". Any other character with those
      // bytes was written as the fallback, not in a form of its own.
      ASSERT_TRUE(unit == u'?' || bytes != EncodeText(u"?", encoding)) << Units(one) << " has no form";
    }
    // All in one text: the mode switches of ISO-2022-JP and the pairing of EUC-JP keep their place.
    EXPECT_EQ(DecodeBytes(EncodeText(text, encoding), encoding), text);
  }
}

// Each character's EUC-JP bytes must take one of three shapes: one byte below 0x80, 8E followed by
// a byte from A1 to DF, or two bytes each from A1 to FE.
TEST(TextEncodings, EucJpCodesHaveTheirShape) {
  for (const char16_t unit : EveryCp932Character()) {
    const std::string bytes = EncodeEucJp(Text(1, unit));
    // The cast to unsigned char makes the range comparisons work where char is signed.
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const bool ascii = bytes.size() == 1 && b0 < 0x80;
    const bool kana = bytes.size() == 2 && b0 == 0x8E && static_cast<unsigned char>(bytes[1]) >= 0xA1 &&
                      static_cast<unsigned char>(bytes[1]) <= 0xDF;
    const bool pair = bytes.size() == 2 && b0 >= 0xA1 && b0 <= 0xFE && static_cast<unsigned char>(bytes[1]) >= 0xA1 &&
                      static_cast<unsigned char>(bytes[1]) <= 0xFE;
    EXPECT_TRUE(ascii || kana || pair) << Units(Text(1, unit)) << " as " << Hex(bytes);
  }
}

// Half-width katakana U+FF61 to U+FF9F are the only characters allowed to produce bytes of 0x80 or
// more; the encoder writes them as their single bytes.
TEST(TextEncodings, Iso2022JpIsSevenBitButForKatakana) {
  for (const char16_t unit : EveryCp932Character()) {
    const std::string bytes = EncodeIso2022Jp(Text(1, unit));
    const bool katakana = unit >= 0xFF61 && unit <= 0xFF9F;
    for (const unsigned char byte : bytes) {
      EXPECT_TRUE(byte < 0x80 || katakana) << Units(Text(1, unit)) << " as " << Hex(bytes);
    }
  }
}

// Sets which direction a case is checked in. kDecode is for input the encoder never produces, such
// as a bare LF or a broken sequence; kEncode is for text that does not come back unchanged, such
// as a character written as ?.
enum class Way { kBoth, kDecode, kEncode };

struct Case {
  const char* name;
  std::string bytes;
  Text text;
  Way way;
};

// The array is taken by reference so N is known and the cases do not decay to a pointer. Both
// sides are compared through Units and Hex, so a mismatch shows as readable hex.
template <size_t N>
void CheckCases(const Case (&cases)[N], Encoding encoding) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.way != Way::kEncode) {
      EXPECT_EQ(Units(DecodeBytes(c.bytes, encoding)), Units(c.text));
    }
    if (c.way != Way::kDecode) {
      EXPECT_EQ(Hex(EncodeText(c.text, encoding)), Hex(c.bytes));
    }
  }
}

TEST(TextEncodings, EucJpCases) {
  // On decoding, a cut or unknown sequence gives one U+FFFD and reading goes on. For example,
  // "\x8F\xA2\xAFz" is a three-byte JIS X 0212 code, read as U+FFFD and then z. A lead byte before
  // CR LF yields U+FFFD while the line break survives.
  const Case kCases[] = {
      {"hiragana", "\xA4\xA2\xA4\xA4", u"あい", Way::kBoth},
      {"first kanji", "\xB0\xA1", u"亜", Way::kBoth},
      {"even row", "\xA2\xCC", u"￢", Way::kBoth},
      {"NEC row 13", "\xAD\xA1", u"①", Way::kBoth},
      {"half-width katakana behind 8E", "a\x8E\xB1\x8E\xDF", u"aｱﾟ", Way::kBoth},
      {"IBM extension goes to NEC-selected", "\xF9\xA1", u"纊", Way::kBoth},
      {"IBM small roman numeral", "\xFC\xF1", u"ⅰ", Way::kBoth},
      {"IBM duplicate of a JIS character", "\xA2\xE8", u"∵", Way::kBoth},
      {"no CP932 character", "a?b", u"aéb", Way::kEncode},
      {"outside the BMP is one ?", "?", u"\U0001F600", Way::kEncode},
      {"user-defined character", "?", u"\uE000", Way::kEncode},
      {"empty", "", u"", Way::kBoth},
      {"NUL is a character", std::string("a\0b", 3), Text(u"a\0b", 3), Way::kBoth},
      {"bare LF becomes CR LF", "a\nb\n", u"a\r\nb\r\n", Way::kDecode},
      {"CR LF stays CR LF", "a\r\nb\r\n", u"a\r\nb\r\n", Way::kBoth},
      {"lone CR stays", "a\rb", u"a\rb", Way::kBoth},
      {"LF LF", "\n\n", u"\r\n\r\n", Way::kDecode},
      {"CR CR LF", "\r\r\n", u"\r\r\n", Way::kBoth},
      {"8E at the end", "a\x8E", u"a\uFFFD", Way::kDecode},
      {"8E before no katakana", "\x8E\x41", u"\uFFFD" u"A", Way::kDecode},
      {"JIS X 0212 character", "\x8F\xA2\xAFz", u"\uFFFDz", Way::kDecode},
      {"JIS X 0212 cut short", "z\x8F\xA2", u"z\uFFFD", Way::kDecode},
      {"8F at the end", "z\x8F", u"z\uFFFD", Way::kDecode},
      {"lead at the end", "a\xA4", u"a\uFFFD", Way::kDecode},
      {"lead before a line break", "\xA4\r\n", u"\uFFFD\r\n", Way::kDecode},
      {"stray bytes", "\x80\xA0\xFF", u"\uFFFD\uFFFD\uFFFD", Way::kDecode},
      {"row with no CP932 character", "\xF5\xA1" "a", u"\uFFFD" u"a", Way::kDecode},
  };
  CheckCases(kCases, Encoding::kEucJp);
}

TEST(TextEncodings, Iso2022JpCases) {
  // Decoding starts in single-byte mode even without an escape, so "$\"" stays two characters. An
  // escape cut short yields nothing, but a pair cut short yields U+FFFD. The encoder opens with
  // ESC ( B even for plain ASCII, and closes each two-byte run with ESC ( B.
  const Case kCases[] = {
      {"empty", "", u"", Way::kBoth},
      {"single bytes are designated at the start", "\x1B(Babc", u"abc", Way::kBoth},
      {"two-byte run closed at the end", "\x1B$B$\"\x1B(B", u"あ", Way::kBoth},
      {"runs switch both ways", "\x1B(Ba\x1B$B$\"$$\x1B(Bb", u"aあいb", Way::kBoth},
      {"katakana written as their bytes", "\x1B(B\xB1", u"ｱ", Way::kBoth},
      {"IBM extension goes to NEC-selected", "\x1B$By!\x1B(B", u"纊", Way::kBoth},
      {"user-defined character", "\x1B(B?", u"\uE000", Way::kEncode},
      {"NUL is a character", std::string("\x1B(Ba\0", 5), Text(u"a\0", 2), Way::kBoth},
      {"no escape: ASCII", "$\"", u"$\"", Way::kDecode},
      {"old JIS designation", "\x1B$@$\"\x1B(J", u"あ", Way::kDecode},
      {"JIS X 0213 plane 1 designation", "\x1B$(Q$\"", u"あ", Way::kDecode},
      {"seven-bit katakana", "\x1B(I1_\x1B(B1", u"ｱﾟ1", Way::kDecode},
      {"JIS X 0212 pair", "\x1B$(D\"/\x1B(Bz", u"\uFFFDz", Way::kDecode},
      {"bare LF becomes CR LF", "a\nb", u"a\r\nb", Way::kDecode},
      {"CR LF stays CR LF", "\x1B(Ba\r\nb", u"a\r\nb", Way::kBoth},
      {"line break inside a two-byte run", "\x1B$B$\"\r\n$$", u"あ\r\nい", Way::kDecode},
      {"escape cut off after ESC", "a\x1B", u"a", Way::kDecode},
      {"escape cut off after $", "a\x1B$", u"a", Way::kDecode},
      {"escape cut off after $(", "a\x1B$(", u"a", Way::kDecode},
      {"pair cut off by the end", "\x1B$B$\"$", u"あ\uFFFD", Way::kDecode},
      {"pair cut by a control", "\x1B$B$\n", u"\uFFFD\r\n", Way::kDecode},
      {"stray ESC", "\x1B\n", u"\uFFFD\r\n", Way::kDecode},
      {"G1 designation is skipped", "\x1B)Ia", u"a", Way::kDecode},
      {"eight-bit bytes are CP932 single bytes", "\x1B$B\xB1", u"ｱ", Way::kDecode},
  };
  CheckCases(kCases, Encoding::kIso2022Jp);
}

TEST(TextEncodings, Utf8Cases) {
  // Unlike the Japanese encodings, UTF-8 leaves LF alone. Broken, overlong and out-of-range
  // sequences are dropped with no U+FFFD. A lone surrogate is encoded as EF BF BD, yet decoding ED
  // A0 80 returns the unit D800.
  const Case kCases[] = {
      {"ASCII and LF unchanged", "a\nb", u"a\nb", Way::kBoth},
      {"two bytes", "\xC3\xA9", u"é", Way::kBoth},
      {"three bytes", "\xE3\x81\x82", u"あ", Way::kBoth},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", Way::kBoth},
      {"highest character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", Way::kBoth},
      {"lone surrogate", "\xEF\xBF\xBD" "a", Text{u'\xD800', u'a'}, Way::kEncode},
      {"surrogate written alone reads as its unit", "\xED\xA0\x80", Text{u'\xD800'}, Way::kDecode},
      {"NUL", std::string("\0", 1), Text(1, u'\0'), Way::kBoth},
      {"byte-order mark is a character here", "\xEF\xBB\xBF" "a", u"\uFEFF" u"a", Way::kBoth},
      {"two bytes cut short", "a\xC3", u"a", Way::kDecode},
      {"three bytes cut short", "a\xE3\x81", u"a", Way::kDecode},
      {"four bytes cut short", "a\xF0\x9F\x98", u"a", Way::kDecode},
      {"stray continuation", "a\x80" "b", u"ab", Way::kDecode},
      {"lead before ASCII", "\xE3" "ab", u"ab", Way::kDecode},
      {"overlong slash", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF", u"", Way::kDecode},
      {"above U+10FFFF", "\xF4\x90\x80\x80\xF5\x80\x80\x80", u"", Way::kDecode},
  };
  CheckCases(kCases, Encoding::kUtf8);
}

TEST(TextEncodings, NothingIsReadPastTheEnd) {
  // The bytes after each view would complete the sequence; a decoder that peeks past the end would use them.
  const struct {
    Encoding encoding;
    std::string buffer;
    size_t length;
    Text want;
  } kCases[] = {
      {Encoding::kEucJp, "\xA4\xA2", 1, u"\uFFFD"},
      {Encoding::kEucJp, "\x8E\xB1", 1, u"\uFFFD"},
      {Encoding::kEucJp, "\x8F\xA2\xAF", 2, u"\uFFFD"},
      {Encoding::kIso2022Jp, "\x1B$B$\"", 2, u""},
      {Encoding::kIso2022Jp, "\x1B$B$\"", 4, u"\uFFFD"},
      {Encoding::kUtf8, "\xE3\x81\x82", 2, u""},
      {Encoding::kUtf8, "\xF0\x9F\x98\x80", 3, u""},
  };
  for (const auto& c : kCases) {
    // The view is a prefix of the std::string, so the completing bytes still sit in memory right
    // after it. A decoder that reads past length would see them: "\xA4\xA2" cut at 1 must give
    // U+FFFD, not あ.
    EXPECT_EQ(Units(DecodeBytes(std::string_view(c.buffer).substr(0, c.length), c.encoding)), Units(c.want))
        << Hex(c.buffer) << " cut at " << c.length;
  }
}

// OptionWord turns a written word into full-width upper case, so "euc" becomes "ＥＵＣ" and ﾊﾞｲﾅﾘ
// becomes バイナリ. EncodingOfOption maps only ＥＵＣ, ＪＩＳ and ＵＴＦ８ to an encoding. utf-8, base64, バイナリ
// and the empty word give nullopt.
TEST(TextEncodings, OptionWords) {
  const struct {
    const char16_t* written;
    const char16_t* word;
    std::optional<Encoding> encoding;
  } kCases[] = {
      {u"euc", u"ＥＵＣ", Encoding::kEucJp},
      {u"Ｅｕｃ", u"ＥＵＣ", Encoding::kEucJp},
      {u"jis", u"ＪＩＳ", Encoding::kIso2022Jp},
      {u"utf8", u"ＵＴＦ８", Encoding::kUtf8},
      {u"ＵＴＦ８", u"ＵＴＦ８", Encoding::kUtf8},
      {u"utf-8", u"ＵＴＦ－８", std::nullopt},
      {u"ﾊﾞｲﾅﾘ", u"バイナリ", std::nullopt},
      {u"base64", u"ＢＡＳＥ６４", std::nullopt},
      {u"", u"", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(OptionWord(c.written), c.word) << Units(c.written);
    EXPECT_EQ(EncodingOfOption(c.written), c.encoding) << Units(c.written);
  }
}

}  // namespace
}  // namespace rvk::library::encodings
