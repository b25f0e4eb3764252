/*
 * Implements the string-conversion handlers: each evaluates its argument through the engine and
 * passes it to a plain converter working on TextView. Case mapping goes character by character
 * through UpperOf and LowerOf, which apply fixed offsets per script block and fall back to a small
 * table of exceptions. Width conversion wraps the kana library and swaps backslash and yen sign.
 * Character codes pass through CP932 bytes, and repetition checks its length bound before building
 * anything. A handler that finds nothing to return leaves `result` as it was.
 */
#include "library/strings/conversion.h"

#include <string>

#include "lang/engine/numbers.h"
#include "lang/engine/text_limit.h"
#include "library/encodings/cp932.h"
#include "library/strings/arguments.h"
#include "library/strings/replacing.h"
#include "library/strings/string_functions.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::strings {

using namespace engine;

namespace {

// Latin Extended-A pairs its letters upper-even/lower-odd, except two runs that pair upper-odd/lower-even.
bool OddIsUpper(char16_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }
// Inside these ranges the letters come in adjacent upper/lower pairs; 0x130, 0x131, 0x138, 0x149,
// 0x178 and 0x17F fall between the runs and are handled apart or not at all.
bool PairedExtendedA(char16_t c) {
  return (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x139 && c <= 0x148) ||
         (c >= 0x14A && c <= 0x177) || (c >= 0x179 && c <= 0x17E);
}

struct Pair {
  char16_t upper;
  char16_t lower;
};
// Single letters outside the regular ranges below.
constexpr Pair kOddPairs[] = {{0x178, 0xFF}, {0x3A3, 0x3C2}, {0x386, 0x3AC}, {0x388, 0x3AD}, {0x389, 0x3AE},
                              {0x38A, 0x3AF}, {0x38C, 0x3CC}, {0x38E, 0x3CD}, {0x38F, 0x3CE}};

char16_t UpperOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c < 0x80) return c;
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);                // ａ..ｚ
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);      // à..þ, not ÷
  if (PairedExtendedA(c)) {
    const bool odd = c & 1;
    // Example: ā is 0x101, odd and outside the odd-upper runs, so it becomes 0x100 Ā; ĺ is 0x13A,
    // even inside 0x139..0x148, so it becomes 0x139 Ĺ.
    return (odd != OddIsUpper(c)) ? static_cast<char16_t>(c - 1) : c;
  }
  if (c == 0x131) return u'I';
  if (c == 0x17F) return u'S';
  // Final sigma 0x3C2 is excluded because 0x3C2 − 0x20 is the unassigned 0x3A2; the table below
  // maps it to Σ instead.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);   // α..ω
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);                 // а..я
  // Cyrillic ѐ..џ lie 0x50 above their capitals Ѐ..Џ, not 0x20.
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);                 // ѐ..џ
  for (const Pair& pair : kOddPairs) {
    if (pair.lower == c) return pair.upper;
  }
  return c;
}

char16_t LowerOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if (c < 0x80) return c;
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);                // Ａ..Ｚ
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);      // À..Þ, not ×
  if (PairedExtendedA(c)) {
    const bool odd = c & 1;
    return (odd == OddIsUpper(c)) ? static_cast<char16_t>(c + 1) : c;
  }
  // İ lowers to ASCII i; UpperOf gives i back as I, not İ.
  if (c == 0x130) return u'i';
  // 0x3A2 is skipped because it holds no capital letter.
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 0x20);   // Α..Ω
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);                 // А..Я
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);                 // Ѐ..Џ
  for (const Pair& pair : kOddPairs) {
    // Σ lowers to σ (handled above), never to the final ς.
    if (pair.upper == c && pair.upper != 0x3A3) return pair.lower;
  }
  return c;
}

// 繰り返せ and スペース: a result too long to build is reported (error 4, with the count) rather than exhausting
// memory.
void RepeatInto(Text& result, TextView text, int32_t count, Engine& engine, TextView name) {
  // A count past the fixed bound is a bad argument (error 4); within it, a text fed back in may still double
  // on every pass until the text length limit stops the program.
  const size_t length = count > 0 ? text.size() * static_cast<size_t>(count) : 0;
  // Only a length within the fixed bound is checked against the engine's text limit; a longer one
  // goes on to RepeatText, which returns nothing and leads to error 4. A count of 0 or less gives
  // length 0 and an empty result.
  if (length <= kMaxRepeatedLength && !TextFits(engine, 0, length, name)) return;
  if (std::optional<Text> repeated = RepeatText(text, count)) {
    result = std::move(*repeated);
  } else {
    engine.ReportError(4, kWarningIcon, NumberText(count));
  }
}

}  // namespace

Text ToUpperCase(TextView text) {
  Text out(text);
  for (char16_t& c : out) c = UpperOf(c);
  return out;
}

Text ToLowerCase(TextView text) {
  Text out(text);
  for (char16_t& c : out) c = LowerOf(c);
  return out;
}

// The replacement runs on the converted text, so every "\" in the wide result becomes "￥";
// ToNarrowText turns each "￥" back after narrowing.
Text ToWideText(TextView text) { return ReplaceAll(ToFullWidth(text), u"\\", u"￥"); }

Text ToNarrowText(TextView text) { return ReplaceAll(ToHalfWidth(text), u"￥", u"\\"); }

// Only the first character is encoded. A one-byte code comes back unsigned (0..255), while a
// two-byte code is folded into int16_t, so lead bytes of 0x80 and above give negatives: 0x82A0
// reads as -32096.
std::optional<int32_t> ShiftJisCode(TextView text) {
  if (text.empty()) return std::nullopt;
  const std::string bytes = encodings::EncodeCp932(text.substr(0, 1));
  if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
  const int code = (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
  return static_cast<int16_t>(code);
}

std::optional<Text> CharacterOfCode(int32_t code) {
  // Accepts -32768..65535; a negative code is moved into 0x8000..0xFFFF, so -32096 becomes 0x82A0
  // again and decodes to the same character.
  if (code < INT16_MIN || code > 0xFFFF) return std::nullopt;
  if (code < 0) code += 0x10000;
  std::string bytes;
  if (code > 0xFF) bytes += static_cast<char>(code >> 8);
  bytes += static_cast<char>(code & 0xFF);
  Text decoded = encodings::DecodeCp932(bytes);
  // A decode into anything but one character, or into the replacement character U+FFFD, counts as
  // no character.
  if (decoded.size() != 1 || decoded[0] == u'\uFFFD') return std::nullopt;
  return decoded;
}

std::optional<Text> RepeatText(TextView text, int32_t count) {
  // Returning here for a count below 1 also keeps the division below from ever dividing by zero.
  if (count < 1 || text.empty()) return Text();
  // Comparing by division never forms the product, so it cannot overflow: a 3-character text with
  // count 40,000,000 gives 100,000,000 / 40,000,000 = 2, 3 > 2, and nothing.
  if (text.size() > kMaxRepeatedLength / static_cast<size_t>(count)) return std::nullopt;
  Text out;
  out.reserve(text.size() * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out += text;
  return out;
}

void LineBreak(Text& result, const Text&, Engine&) { result = kLineBreak; }

void Tab(Text& result, const Text&, Engine&) { result = u"\t"; }

void UpperCase(Text& result, const Text& argument, Engine& engine) {
  result = ToUpperCase(engine.EvaluatePhrase(argument));
}

void LowerCase(Text& result, const Text& argument, Engine& engine) {
  result = ToLowerCase(engine.EvaluatePhrase(argument));
}

void FullWidth(Text& result, const Text& argument, Engine& engine) {
  result = ToWideText(engine.EvaluatePhrase(argument));
}

void HalfWidth(Text& result, const Text& argument, Engine& engine) {
  result = ToNarrowText(engine.EvaluatePhrase(argument));
}

void Hiragana(Text& result, const Text& argument, Engine& engine) {
  result = ToHiragana(engine.EvaluatePhrase(argument));
}

void Katakana(Text& result, const Text& argument, Engine& engine) {
  result = ToKatakana(engine.EvaluatePhrase(argument));
}

void CharacterCode(Text& result, const Text& argument, Engine& engine) {
  if (const std::optional<int32_t> code = ShiftJisCode(engine.EvaluatePhrase(argument))) {
    result = NumberText(*code);
  }
}

void Character(Text& result, const Text& argument, Engine& engine) {
  const int32_t code = WholeNumber(engine.EvaluatePhrase(argument));
  if (std::optional<Text> character = CharacterOfCode(code)) result = std::move(*character);
}

void Repeat(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  // 繰り返せ takes its count as the first part and the text as the second.
  RepeatInto(result, args.TextAt(1), args.Int32At(0), engine, u"繰り返せ");
}

void Spaces(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  RepeatInto(result, u" ", args.Int32At(0), engine, u"スペース");
}

}  // namespace rvk::library::strings
