// The CP932 codec against glibc's iconv, which the checked-in table was generated from: any drift between the
// table, the codec's lead/trail ranges and iconv shows up here code by code.
#include <errno.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "library/encodings/cp932.h"

namespace rvk::encodings {
namespace {

class Iconv {
 public:
  // iconv_open returns (iconv_t)-1 when either encoding name is unknown; the object is still
  // built, so callers must check ok() before calling Convert.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    // The -1 descriptor from a failed open was never opened, so it is not closed.
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // All of `in` converted, or nothing when iconv rejects or leaves any of it.
  std::optional<std::string> Convert(std::string_view in) {
    // Passing null buffers resets the conversion state, so a shift state left by an earlier failed
    // call cannot affect this conversion.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // For the two directions used here, each input byte yields at most two output bytes: one or
    // two CP932 bytes become one two-byte unit, and one two-byte unit becomes one or two CP932
    // bytes. Four bytes per input byte plus slack leaves room to spare.
    std::string out(in.size() * 4 + 8, '\0');
    // iconv takes char** for its input although it only reads through it; the cast exists only to
    // match that signature.
    char* in_ptr = const_cast<char*>(in.data());
    size_t in_left = in.size();
    char* out_ptr = out.data();
    size_t out_left = out.size();
    // Both checks are needed: iconv returns -1 on an invalid or incomplete sequence, and a nonzero
    // in_left would mean input was left unconverted without an error.
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
      return std::nullopt;
    }
    // out_left is the unused tail of the buffer, so trimming it leaves exactly the bytes iconv
    // wrote.
    out.resize(out.size() - out_left);
    return out;
  }

 private:
  iconv_t cd_;
};

// Pairs bytes low byte first, so "\x42\x30" becomes unit 0x3042. The i + 1 bound drops an odd
// final byte instead of reading past the string.
Text FromUtf16Le(const std::string& bytes) {
  Text text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The unsigned char casts stop bytes of 0x80 and above from sign-extending before the OR and
    // shift.
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

// Inverse of FromUtf16Le: each unit is written as two bytes, low byte first.
std::string ToUtf16Le(TextView text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// These ranges are what the tests below assume of CP932; DecodesEveryCodeAsIconvDoes checks them
// against iconv, so the ranges and the table cannot drift apart unnoticed.
bool IsLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
// 0x7F is excluded from the trail ranges, so a pair ending in 0x7F must take the lost-lead path.
bool IsTrail(int byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }

// Two uppercase digits per byte with no separators, so "\x82\xA0" becomes "82A0". It keeps failure
// messages readable when bytes are NUL or above 0x7F.
std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char byte : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

TEST(Cp932, DecodesEveryCodeAsIconvDoes) {
  Iconv iconv("UTF-16LE", "CP932");
  ASSERT_TRUE(iconv.ok());
  std::string all_mapped;
  int mapped = 0;

  for (int byte = 0; byte < 0x100; ++byte) {
    const std::string in(1, static_cast<char>(byte));
    const auto want = iconv.Convert(in);
    // A lead byte that decoded alone would make the pair loop below ambiguous, so this stops the
    // test at once.
    if (IsLead(byte)) {
      ASSERT_FALSE(want) << "lead byte " << Hex(in) << " decodes alone";
    }
    EXPECT_EQ(DecodeCp932(in), want ? FromUtf16Le(*want) : u"\uFFFD") << Hex(in);
    if (want) {
      all_mapped += in;
      ++mapped;
    }
  }
  // Every trail value from 0 to 0xFF is tried, not only IsTrail ones, so both the mapped path and
  // the lost-lead path are exercised for each lead.
  for (int lead = 0; lead < 0x100; ++lead) {
    if (!IsLead(lead)) continue;
    for (int trail = 0; trail < 0x100; ++trail) {
      const std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      const auto want = iconv.Convert(in);
      if (!IsTrail(trail)) {
        ASSERT_FALSE(want) << Hex(in) << " decodes with an out-of-range trail";
      }
      if (want) {
        // Two output bytes are one UTF-16 unit, so every mapped pair must decode to exactly one
        // BMP character.
        ASSERT_EQ(want->size(), 2u) << Hex(in);
        EXPECT_EQ(DecodeCp932(in), FromUtf16Le(*want)) << Hex(in);
        all_mapped += in;
        ++mapped;
      } else {
        // The lead byte alone is lost; the trail byte is read again on its own.
        EXPECT_EQ(DecodeCp932(in), u"\uFFFD" + DecodeCp932(in.substr(1))) << Hex(in);
      }
    }
  }
  // The counts keep this test from passing vacuously should iconv reject everything. Every glibc code in one
  // buffer catches a decoder that loses its place between codes.
  EXPECT_EQ(mapped, 191 + 9604);
  // Decoding all mapped codes in one call must match iconv on the same buffer, not just code by
  // code.
  EXPECT_EQ(DecodeCp932(all_mapped), FromUtf16Le(*iconv.Convert(all_mapped)));
}

TEST(Cp932, EncodesEveryBmpCharacterAsIconvDoes) {
  Iconv iconv("CP932", "UTF-16LE");
  ASSERT_TRUE(iconv.ok());
  Text all_encodable;
  for (int unit = 0; unit < 0x10000; ++unit) {
    const Text in(1, static_cast<char16_t>(unit));
    // Surrogate units are not handed to iconv, because a lone surrogate is not valid UTF-16LE
    // input. They are expected to encode as "?" like any other unmappable unit.
    const auto want = (unit >= 0xD800 && unit <= 0xDFFF) ? std::nullopt : iconv.Convert(ToUtf16Le(in));
    EXPECT_EQ(EncodeCp932(in), want ? *want : "?") << "U+" << std::hex << unit;
    if (want) all_encodable += in;
  }
  // As with the decode counts, this catches an iconv that encodes nothing, which would otherwise
  // pass every comparison above.
  EXPECT_EQ(all_encodable.size(), 9406u);
  EXPECT_EQ(EncodeCp932(all_encodable), *iconv.Convert(ToUtf16Le(all_encodable)));
}

// Some cases check only one direction because that input does not round-trip. For example, U+00A5
// encodes to 0x5C, yet 0x5C decodes to a backslash.
enum class Way { kBoth, kDecode, kEncode };

struct Case {
  const char* name;
  std::string bytes;
  Text text;
  Way way;
};

TEST(Cp932, KnownCases) {
  const Case kCases[] = {
      {"ascii", "Hello, 123 ~", u"Hello, 123 ~", Way::kBoth},
      {"control bytes and NUL", std::string("a\0\r\n\x7F", 5), Text(u"a\0\r\n\x7F", 5), Way::kBoth},
      {"half-width katakana", "\xB1\xDF", u"ｱﾟ", Way::kBoth},
      {"hiragana", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", u"こんにちは", Way::kBoth},
      {"kanji, trail byte in ASCII range", "\x95\x5C\x8E\xA6", u"表示", Way::kBoth},
      {"0x5C is backslash", "C:\\a", u"C:\\a", Way::kBoth},
      {"yen sign encodes to 0x5C", "\x5C", u"\u00A5", Way::kEncode},
      {"full-width tilde", "\x81\x60", u"\uFF5E", Way::kBoth},
      {"wave dash encodes as full-width tilde", "\x81\x60", u"\u301C", Way::kEncode},
      {"NEC duplicate decodes", "\x87\x90", u"\u2252", Way::kDecode},
      {"row 2 form is chosen over NEC", "\x81\xE0", u"\u2252", Way::kBoth},
      {"IBM form is chosen over NEC-selected", "\xFA\x40", u"\u2170", Way::kBoth},
      {"NEC-selected duplicate decodes", "\xEE\xEF", u"\u2170", Way::kDecode},
      {"user-defined area", "\xF0\x40", u"\uE000", Way::kBoth},
      {"unmappable BMP character", "a?b", u"a\u00E9b", Way::kEncode},
      {"non-BMP character is one ?", "a?b", u"a\U0001F600b", Way::kEncode},
      {"lone surrogates", "??a?", Text{u'\xDC00', u'\xD800', u'a', u'\xD800'}, Way::kEncode},
      {"lead byte at the end", "a\x82", u"a\uFFFD", Way::kDecode},
      {"lead byte before a non-trail byte", "\x82\r\n", u"\uFFFD\r\n", Way::kDecode},
      {"unassigned pair keeps its trail", "\x85\x40", u"\uFFFD@", Way::kDecode},
      {"unassigned pair, trail starts a pair", "\x85\x82\xA0", u"\uFFFD\u3042", Way::kDecode},
      {"bytes that are never text", "\x80\xA0\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", Way::kDecode},
      {"empty", "", u"", Way::kBoth},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.way != Way::kEncode) {
      EXPECT_EQ(DecodeCp932(c.bytes), c.text);
    }
    if (c.way != Way::kDecode) {
      // Comparing hex strings makes a failure print readable bytes, including NUL and high bytes.
      EXPECT_EQ(Hex(EncodeCp932(c.text)), Hex(c.bytes));
    }
  }
}

TEST(Cp932, OneCodeAtATimeAgreesWithTheTextCodec) {
  for (int code = 0; code <= 0xFFFF; ++code) {
    std::string bytes;
    // Codes from 0x100 up are two bytes with the lead byte high, so 0x82A0 becomes "\x82\xA0".
    // Lower codes are one byte.
    if (code >= 0x100) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    const Text text = DecodeCp932(bytes);
    // Anything that does not decode to exactly one unit must give U+FFFD. For example, code 0x0141
    // is the two bytes 01 41, which decode as two characters.
    const char16_t want = text.size() == 1 ? text[0] : u'\uFFFD';
    ASSERT_EQ(DecodeCp932Code(code), want) << Hex(bytes);
  }
  EXPECT_EQ(DecodeCp932Code(-1), u'\uFFFD');
  EXPECT_EQ(DecodeCp932Code(0x10000), u'\uFFFD');
  for (int unit = 0; unit < 0x10000; ++unit) {
    const std::string bytes = EncodeCp932(Text(1, static_cast<char16_t>(unit)));
    int want = static_cast<unsigned char>(bytes[0]);
    // The expected int is built the same way the decode loop splits it, so a two-byte encoding 82
    // A0 gives 0x82A0.
    if (bytes.size() == 2) want = want << 8 | static_cast<unsigned char>(bytes[1]);
    // The text encoder writes "?" for an unencodable unit, so "?" from any unit other than '?'
    // itself means EncodeCp932Unit must return -1.
    if (bytes == "?" && unit != '?') want = -1;
    ASSERT_EQ(EncodeCp932Unit(static_cast<char16_t>(unit)), want) << "U+" << std::hex << unit;
  }
}

TEST(Cp932, NeverReadsPastTheEnd) {
  // The byte after the view is a valid trail; a decoder that peeks past the end would pair it with the lead.
  const std::string buffer = "\x82\xA0";
  EXPECT_EQ(DecodeCp932(std::string_view(buffer).substr(0, 1)), u"\uFFFD");
}

}  // namespace
}  // namespace rvk::encodings
