/*
 * Converts the language's numbers to 32-bit words and back. WordArgument evaluates an argument
 * through FunctionArguments and narrows it with ToWord, throwing an overflow failure when it does
 * not fit. The five logic functions share ApplyLogic, which combines two words and answers the
 * result as a signed 32-bit number. 16進数 formats one word with HexText. 10進数 reads its evaluated
 * argument through ReadHex, which first brings the text to half width, and reports error 41 when
 * the text is not hexadecimal.
 */
#include "library/numbers/bits.h"

#include <cmath>

#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/numbers/function_arguments.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::numbers {

using namespace engine;

namespace {

// The RuntimeFailure ends the whole function before any result is assigned, so neither logic nor
// formatting runs on an unusable number.
uint32_t WordArgument(FunctionArguments& arguments, size_t index) {
  const std::optional<uint32_t> word = ToWord(arguments.Number(index));
  if (!word) throw RuntimeFailure{u"overflow", true};
  return *word;
}

enum class Logic { kOr, kAnd, kXor, kEquivalent, kImplies };

void ApplyLogic(Text& result, const Text& argument, Engine& engine, Logic logic) {
  FunctionArguments arguments(argument, engine);
  const uint32_t a = WordArgument(arguments, 0);
  const uint32_t b = WordArgument(arguments, 1);
  uint32_t word = 0;
  switch (logic) {
    case Logic::kOr: word = a | b; break;
    case Logic::kAnd: word = a & b; break;
    case Logic::kXor: word = a ^ b; break;
    // Equivalent sets each bit where a and b agree: 0 and 0 give ~0 = FFFFFFFF, answered as −1.
    case Logic::kEquivalent: word = ~(a ^ b); break;
    // Implies clears a bit only where a has it and b does not: a = 1, b = 0 gives ~1 = FFFFFFFE,
    // answered as −2.
    case Logic::kImplies: word = ~a | b; break;
  }
  // The cast to int32_t gives the signed reading, so a word with its top bit set comes back
  // negative: FFFFFFFF becomes −1.
  result = NumberText(static_cast<int32_t>(word));
}

// Only ASCII digits and letters are accepted; ReadHex calls this after ToHalfWidth, so full-width
// digits have already been mapped into this range.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

std::optional<uint32_t> ToWord(double value) {
  const double whole = std::nearbyint(value);  // halves to even
  // The negated test also rejects NaN, because every comparison with NaN is false.
  if (!(whole >= -2147483648.0 && whole <= 4294967295.0)) return std::nullopt;
  // A negative whole number goes through int32_t so the unsigned conversion gives its two's
  // complement pattern: −2 becomes 4294967294.
  if (whole < 0) return static_cast<uint32_t>(static_cast<int32_t>(whole));
  return static_cast<uint32_t>(whole);
}

Text HexText(uint32_t word) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  Text out;
  // A do/while loop lets zero still yield one digit, "0". Each pass prepends the lowest hex digit:
  // 255 gives F, then F again, then stops.
  do {
    out.insert(out.begin(), static_cast<char16_t>(kDigits[word % 16]));
    word /= 16;
  } while (word);
  return out;
}

std::optional<double> ReadHex(TextView text) {
  const Text half = ToHalfWidth(text);
  TextView digits = half;
  // The prefix is stripped only when both characters are present; a lone "&" stays and then fails
  // as a non-digit.
  if (digits.size() >= 2 && digits[0] == u'&' && (digits[1] == u'h' || digits[1] == u'H')) digits.remove_prefix(2);
  double value = 0;
  for (char16_t c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // Digits add up in a double, not a word, so text wider than 32 bits still reads: 100000000
    // gives 4294967296.
    value = value * 16 + digit;
  }
  return value;
}

void Or(Text& result, const Text& argument, Engine& engine) { ApplyLogic(result, argument, engine, Logic::kOr); }
void And(Text& result, const Text& argument, Engine& engine) { ApplyLogic(result, argument, engine, Logic::kAnd); }
void Xor(Text& result, const Text& argument, Engine& engine) { ApplyLogic(result, argument, engine, Logic::kXor); }
void Equivalent(Text& result, const Text& argument, Engine& engine) {
  ApplyLogic(result, argument, engine, Logic::kEquivalent);
}
void Implies(Text& result, const Text& argument, Engine& engine) {
  ApplyLogic(result, argument, engine, Logic::kImplies);
}

void ToHexadecimal(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  result = HexText(WordArgument(arguments, 0));
}

void ToDecimal(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const Text& text = arguments.Value(0);
  const std::optional<double> value = ReadHex(text);
  if (!value) {
    // Error 41 shows the text as evaluated, before the half-width conversion, and the result is
    // left untouched.
    engine.ReportError(41, kWarningIcon, u"16進数「" + text + u"」");
    return;
  }
  // A long enough digit string makes the value infinite, and NumberResult turns that into an
  // overflow failure.
  result = NumberResult(*value);
}

}  // namespace rvk::library::numbers
