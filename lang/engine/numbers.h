// Numbers as the language sees them: every value is text, and a number is text that reads as one.
#pragma once

#include <cstdint>

#include "lang/text/text.h"

namespace rvk::engine {

// The one numeric test of the runtime: surrounding blanks, a sign, digits with "," group separators, one decimal
// point, an exponent (E or D), a number in parentheses (negative), "&H" and "&O" numbers; full-width forms count
// as their half-width ones. Dates and times are not numeric text.
bool IsNumericText(TextView text);
// A plain decimal integer of at most 15 digits with an optional "-" (the common case, read without detours): its
// value, which is ToNumber(text), and which NumberText writes back as the same digits.
bool ParsePlainInteger(TextView text, double& value);

// Whether NumberText(number) reads back as exactly `number`: whole numbers below 1E+15 are written digit for digit.
inline bool ReadsBackExactly(double number) { return number > -1e15 && number < 1e15 && number == static_cast<long long>(number); }

// The digits NumberText writes for such a whole number, in a buffer of the caller's (no allocation).
class WholeNumberDigits {
 public:
  TextView Write(double number);  // `number` reads back exactly

 private:
  char16_t digits_[20];
};

// The number a value stands for: numeric text directly; any other text, in half-width, by its leading number;
// 0 when it has none. Never NaN or infinite.
double ToNumber(TextView value);

// The number text form: at most 15 significant digits, no trailing zeros, never "-0"; exponent form ("1E+16",
// "1.5E-05") only when the magnitude needs it (from 1E+16 up, below 1E-04).
Text NumberText(double number);

// Rounding to a whole number with halves to even, as the language's integer conversions do; false when the value
// does not fit in 32 bits.
bool ToInt32(double number, int32_t& out);

}  // namespace rvk::engine
