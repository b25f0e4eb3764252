// The byte forms of the encodings area: Base64, the URL form, byte lists, byte texts (変換) and the simple
// scrambler.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "library/encodings/base64.h"
#include "library/encodings/byte_lists.h"
#include "library/encodings/byte_texts.h"
#include "library/encodings/cp932.h"
#include "library/encodings/scrambler.h"
#include "library/encodings/url_form.h"
#include "lang/text/utf.h"

namespace rvk::library::encodings {
namespace {

// Comparing as UTF-8 lets a failing check print readable text.
std::string Utf8(TextView text) { return text::ToUtf8(text); }

// Writes bytes as upper-case hex pairs separated by spaces, so "\x00\xFF" gives "00 FF". Byte
// mismatches then print legibly.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char byte : bytes) {
    // The space goes only between bytes, so empty input gives "" and one byte gives no trailing
    // space.
    if (!out.empty()) out += ' ';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
  return out;
}

// Every 3 bytes give 4 characters, and a shorter last group is filled with "=": 1 byte gives 2
// characters and "==", 2 bytes give 3 and "=". 54 bytes make 72 characters, one full line. 55
// bytes add CRLF and a second line of "/w==". 108 bytes give two full lines with no CRLF at the
// end.
TEST(Base64, EncodesInLinesOf72) {
  const struct {
    std::string bytes;
    Text text;
  } kCases[] = {
      {"", u""},
      {"A", u"QQ=="},
      {"AB", u"QUI="},
      {"ABC", u"QUJD"},
      {"ABCD", u"QUJDRA=="},
      {std::string("\x00\xFF\xFE", 3), u"AP/+"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Utf8(Base64Encode(c.bytes)), Utf8(c.text)) << Hex(c.bytes);
  }
  // 54 bytes fill one line exactly; one more byte starts a second line; no line break after the last line.
  EXPECT_EQ(Base64Encode(std::string(54, '\xFF')), Text(72, u'/'));
  EXPECT_EQ(Base64Encode(std::string(55, '\xFF')), Text(72, u'/') + u"\r\n/w==");
  EXPECT_EQ(Base64Encode(std::string(108, '\xFF')), Text(72, u'/') + u"\r\n" + Text(72, u'/'));
}

// For every length from 0 to 300, each line but the last must be exactly kBase64LineLength long,
// the last at most that and a multiple of 4, and decoding must return the bytes. A byte is
// appended after each round, so round `length` checks a string of that many bytes. length * 37 +
// 11, cut to a char, varies the byte values.
TEST(Base64, EveryLengthRoundTripsWithItsLines) {
  std::string bytes;
  for (size_t length = 0; length <= 300; ++length) {
    const Text text = Base64Encode(bytes);
    size_t lineStart = 0;
    for (;;) {
      const size_t lineEnd = text.find(u"\r\n", lineStart);
      // A line runs from lineStart to the next CRLF, or to the end of the text when none follows.
      const size_t lineLength = (lineEnd == Text::npos ? text.size() : lineEnd) - lineStart;
      if (lineEnd == Text::npos) {
        EXPECT_LE(lineLength, kBase64LineLength) << length;
        EXPECT_EQ(lineLength % 4, 0u) << length;
        break;
      }
      EXPECT_EQ(lineLength, kBase64LineLength) << length;
      // Skips the two characters of the CRLF.
      lineStart = lineEnd + 2;
    }
    EXPECT_EQ(Hex(Base64Decode(text)), Hex(bytes)) << length;
    bytes.push_back(static_cast<char>(length * 37 + 11));
  }
}

// Characters outside the alphabet are passed over: CR, LF, space, '-', tab and '。'. Decoding stops
// at the first "=", so "QQ==QUJD" gives only "A" and "=QUJD" gives nothing. Missing fill is
// accepted ("QQ" gives "A"), and a lone trailing "Q" carries only 6 bits and adds no byte.
TEST(Base64, DecodesUpToTheFirstFillCharacterIgnoringStrangers) {
  const struct {
    Text text;
    std::string bytes;
  } kCases[] = {
      {u"QUJD", "ABC"},
      {u"QUI=", "AB"},
      {u"QQ==", "A"},
      {u"QQ", "A"},
      {u"QUJ\r\nD", "ABC"},
      {u" Q-U\tJ。D ", "ABC"},
      {u"QQ==QUJD", "A"},
      {u"QUJDQ", "ABC"},
      {u"=QUJD", ""},
      {u"", ""},
      {u"AP/+", std::string("\x00\xFF\xFE", 3)},
  };
  for (const auto& c : kCases) EXPECT_EQ(Hex(Base64Decode(c.text)), Hex(c.bytes)) << Utf8(c.text);
}

TEST(Base64, KeepsTheProgramRespondingWhileDecoding) {
  int calls = 0;
  // The second argument is called while decoding; for 250 characters the test expects exactly two
  // calls.
  Base64Decode(Text(250, u'A'), [&] { ++calls; });
  EXPECT_EQ(calls, 2);
}

// A space becomes "+". Letters, digits and "@*-._" stay, and every other byte becomes "%" with two
// upper-case hex digits, "~" included. A byte that follows 0x81 or 0xB1 is escaped even when it is
// a letter, as "%81%41" and "%B1%61" show, while a lone high byte at the end, as in "a\x82", is
// escaped alone.
TEST(UrlForm, EncodesByteByByte) {
  const struct {
    std::string bytes;
    const char16_t* text;
  } kCases[] = {
      {"", u""},
      {" ", u"+"},
      {"\x82\xA0", u"%82%A0"},
      {" \x82\xA0", u"+%82%A0"},
      {"@AZ[az09*-._", u"@AZ%5Baz09*-._"},
      {"~!\"#$%&'()+,/", u"%7E%21%22%23%24%25%26%27%28%29%2B%2C%2F"},
      {":;<=>?\\]^`{|}", u"%3A%3B%3C%3D%3E%3F%5C%5D%5E%60%7B%7C%7D"},
      {"\x83\x5C", u"%83%5C"},
      {"\x81" "A", u"%81%41"},
      {"\xB1" "a", u"%B1%61"},
      {"a\x82", u"a%82"},
      {"\r\n\x7F", u"%0D%0A%7F"},
      {std::string("\0", 1), u"%00"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Utf8(UrlEncode(c.bytes)), Utf8(c.text)) << Hex(c.bytes);
}

// Decimal values joined by commas, with no spaces and nothing for empty input.
TEST(ByteLists, WritesDecimalBytes) {
  EXPECT_EQ(ByteListText(""), u"");
  EXPECT_EQ(ByteListText("AB"), u"65,66");
  EXPECT_EQ(ByteListText(std::string("\x00\x09\x0A\x63\x64\xFF", 6)), u"0,9,10,99,100,255");
}

// Items may be separated by full-width "，" or "、", carry spaces around them, use full-width digits
// or an &H hex form. An empty list gives no bytes with both flags true. Numbers outside 0..255 or
// not whole are dropped and clear allBytes only. A non-number or an empty item, the one after a
// trailing comma included, is dropped and clears both flags.
TEST(ByteLists, ReadsItemsThatAreBytes) {
  const struct {
    const char16_t* list;
    std::string bytes;
    bool allBytes;
    bool allNumbers;
  } kCases[] = {
      {u"65,66", "AB", true, true},
      {u"65、66，67", "ABC", true, true},
      {u" 65 , 66 ", "AB", true, true},
      {u"０,２５５", std::string("\x00\xFF", 2), true, true},
      {u"&H41", "A", true, true},
      {u"", "", true, true},
      {u"65,256", "A", false, true},
      {u"-1,65", "A", false, true},
      {u"65,1.5", "A", false, true},
      {u"65,x,66", "AB", false, false},
      {u"65,,66", "AB", false, false},
      {u"65,", "A", false, false},
  };
  for (const auto& c : kCases) {
    const ByteListReading reading = ReadByteList(c.list);
    EXPECT_EQ(Hex(reading.bytes), Hex(c.bytes)) << Utf8(c.list);
    EXPECT_EQ(reading.allBytes, c.allBytes) << Utf8(c.list);
    EXPECT_EQ(reading.allNumbers, c.allNumbers) << Utf8(c.list);
  }
}

// Each character holds two bytes, the first in its low half: U+4241 gives 0x41 'A', then 0x42 'B'.
// An odd last byte sits alone in the low half, so "C" gives U+0043.
TEST(ByteTexts, HoldTwoBytesALowByteFirst) {
  EXPECT_EQ(BytesOfByteText(u"\u4241"), "AB");
  EXPECT_EQ(ByteTextOf("ABC"), (Text{u'\u4241', u'\u0043'}));
  EXPECT_EQ(ByteTextOf(""), u"");
}

// An empty second argument with a word third encodes the text into a byte text; a word second with
// an empty third decodes it back.
TEST(ByteTexts, ConvertEncodesAndDecodes) {
  const struct {
    const char16_t* text;
    std::string bytes;  // the encoded bytes the byte text holds
    const char16_t* word;
  } kCases[] = {
      {u"あ", "\xA4\xA2", u"EUC"},
      {u"aあ", "a\xA4\xA2", u"EUC"},
      {u"ｱ", "\x8E\xB1", u"EUC"},
      {u"a", "\x1B(Ba", u"JIS"},
      {u"あ", "\x1B$B$\"\x1B(B", u"JIS"},
      {u"é", "\xC3\xA9", u"UTF8"},
      {u"aé", "a\xC3\xA9", u"UTF8"},
      {u"\U0001F600", "\xF0\x9F\x98\x80", u"UTF8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Utf8(c.text));
    const Text encoded = ConvertByteText(c.text, u"", c.word);
    EXPECT_EQ(Hex(BytesOfByteText(encoded).substr(0, c.bytes.size())), Hex(c.bytes));
    // Odd byte counts are padded with a 0 that decoding drops.
    EXPECT_EQ(BytesOfByteText(encoded).size(), (c.bytes.size() + 1) / 2 * 2);
    EXPECT_EQ(Utf8(ConvertByteText(encoded, c.word, u"")), Utf8(c.text));
  }
  // From one encoding to another in one call.
  EXPECT_EQ(Hex(BytesOfByteText(ConvertByteText(ByteTextOf("\xE3\x81\x82"), u"UTF8", u"EUC"))), "A4 A2");
  // The words are half-width and exact; others leave their step out.
  EXPECT_EQ(ConvertByteText(u"あ", u"euc", u"ＥＵＣ"), u"あ");
  EXPECT_EQ(ConvertByteText(u"", u"EUC", u"EUC"), u"");
}

// Collects every character the scrambler is expected to move. It decodes each 16-bit code as CP932
// and skips codes that decode to U+FFFD, controls below 0x20, 0x7F and the private-use range E000
// to F8FF.
Text EveryScrambledCharacter() {
  Text all;
  for (int code = 0; code <= 0xFFFF; ++code) {
    const char16_t unit = rvk::encodings::DecodeCp932Code(code);
    if (unit == u'\uFFFD' || unit < 0x20 || unit == 0x7F || (unit >= 0xE000 && unit <= 0xF8FF)) continue;
    // A character reached from several codes is kept only for the code it encodes back to, so it
    // appears once.
    if (rvk::encodings::EncodeCp932Unit(unit) != code) continue;
    all.push_back(unit);
  }
  return all;
}

TEST(Scrambler, TwiceWithTheSameKeyGivesTheTextBack) {
  const Text all = EveryScrambledCharacter();
  // Pins the size of the set, so any change to the CP932 tables shows up here.
  ASSERT_EQ(all.size(), 7484u);
  // The keys include zero and both ends of the signed 16-bit range.
  for (const int key : {0, 1, -1, 123, 32767, -32768}) {
    SCOPED_TRACE(key);
    const Text once = Scramble(all, key);
    EXPECT_EQ(Scramble(once, key), all);
    // A permutation of the CP932 characters: nothing lost, nothing outside them, hardly anything left in place.
    EXPECT_EQ(std::set<char16_t>(once.begin(), once.end()), std::set<char16_t>(all.begin(), all.end()));
    size_t unchanged = 0;
    for (size_t i = 0; i < all.size(); ++i) unchanged += once[i] == all[i];
    // A permutation could leave characters in place; at most two may stay where they were.
    EXPECT_LE(unchanged, 2u);
  }
  EXPECT_NE(Scramble(u"こんにちは", 1), Scramble(u"こんにちは", 2));
}

TEST(Scrambler, LeavesWhatCp932CannotSaveAndControls) {
  // The explicit length keeps the embedded NUL, which would otherwise end the text. Controls, DEL,
  // "é", a surrogate pair and a private-use character must all come back untouched.
  const Text kept = Text(u"\r\n\t\0\u007Fé\U0001F600\uE000", 10);
  EXPECT_EQ(Scramble(kept, 5), kept);
  EXPECT_EQ(Scramble(u"", 5), u"");
}

}  // namespace
}  // namespace rvk::library::encodings
