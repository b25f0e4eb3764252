/*
 * Reads and writes numbers held as text. ParseNumericText decides whether a whole text is a
 * number: a fast ParsePlainInteger pass comes first, then a general pass that converts full-width
 * characters, unwraps parentheses and reads either an "&H"/"&O" number or a decimal. ToNumber
 * falls back to the leading number of any text. NumberText writes a double with at most 15
 * significant digits, using WholeNumberDigits for whole numbers so that they need no formatting.
 */
#include "lang/engine/numbers.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/text/width_and_kana.h"
#include "lang/text/utf.h"

namespace rvk::engine {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

TextView TrimBlanks(TextView text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'　')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'　')) text.remove_suffix(1);
  return text;
}

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  // 99 is above every radix used, so the callers' `< radix` test stops at any character that is
  // not a digit.
  return 99;
}

// Reads an "&H" or "&O" number at text[i] ('&'); returns the digits consumed (0 when none). Eight hex digits or
// fewer are a 32-bit two's complement value, so &HFFFFFFFF reads back as -1.
size_t ReadRadixNumber(TextView text, size_t i, double& value) {
  if (i + 1 >= text.size() || text[i] != u'&') return 0;
  const char16_t kind = text[i + 1];
  const int radix = (kind == u'H' || kind == u'h') ? 16 : (kind == u'O' || kind == u'o') ? 8 : 0;
  if (!radix) return 0;
  size_t k = i + 2;
  double v = 0;
  while (k < text.size() && DigitValue(text[k]) < radix) v = v * radix + DigitValue(text[k++]);
  const size_t digits = k - i - 2;
  // &HFFFFFFFF reads 4294967295, which is at least 2^31, so 2^32 is subtracted and -1 results;
  // with nine or more digits the value stays positive.
  if (radix == 16 && digits <= 8 && v >= 2147483648.0) v -= 4294967296.0;
  // Eleven octal digits cover 32 bits, and only values in [2^31, 2^32) wrap to negative.
  if (radix == 8 && digits <= 11 && v >= 2147483648.0 && v < 4294967296.0) v -= 4294967296.0;
  value = v;
  return digits;
}

// Reads a decimal number (sign, digits, optional "," groups when allowed, point, exponent) from text[i].
// Returns the end position; `start` == end when there is no number.
size_t ReadDecimal(TextView text, size_t i, bool allowGroups, double& value) {
  std::string ascii;
  size_t k = i;
  if (k < text.size() && (text[k] == u'+' || text[k] == u'-')) ascii += static_cast<char>(text[k++]);
  size_t digits = 0;
  bool point = false;
  long long whole = 0;  // exact while there are at most 15 digits and no point or exponent
  for (; k < text.size(); ++k) {
    const char16_t c = text[k];
    if (IsDigit(c)) {
      ascii += static_cast<char>(c);
      ++digits;
      // Past 15 digits `whole` stops growing, and the strtod path below is taken instead.
      if (digits <= 15) whole = whole * 10 + (c - u'0');
    } else if (c == u',' && allowGroups && !point && digits > 0) {
      continue;
    } else if (c == u'.' && !point) {
      ascii += '.';
      point = true;
    } else {
      break;
    }
  }
  // With no digits there is no number, so "+" or "." alone returns the start position.
  if (digits == 0) return i;
  // D is accepted as an exponent letter, the same as E.
  if (k < text.size() && (text[k] == u'E' || text[k] == u'e' || text[k] == u'D' || text[k] == u'd')) {
    size_t e = k + 1;
    std::string exponent = "e";
    if (e < text.size() && (text[e] == u'+' || text[e] == u'-')) exponent += static_cast<char>(text[e++]);
    const size_t expStart = e;
    while (e < text.size() && IsDigit(text[e])) exponent += static_cast<char>(text[e++]);
    // An exponent letter with no digits after it is left unread, so "5E" reads 5 and stops at the
    // E.
    if (e > expStart) {
      ascii += exponent;
      k = e;
    }
  }
  // Plain integers take the exact `whole` path without strtod.
  if (!point && digits <= 15 && ascii.find('e') == std::string::npos) {
    value = ascii[0] == '-' ? -static_cast<double>(whole) : static_cast<double>(whole);
    return k;
  }
  value = std::strtod(ascii.c_str(), nullptr);
  // An exponent too large for a double, such as 1E999, makes strtod return infinity, and that
  // becomes 0 so that no value is infinite.
  if (!std::isfinite(value)) value = 0;
  return k;
}

bool IsAscii(TextView text) {
  for (char16_t c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Whether a number can start with this character (in either width); most names fail here at once.
bool CanStartNumber(char16_t c) {
  // Full-width ASCII forms lie 0xFEE0 above their half-width forms, so "１" is tested as "1".
  if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<char16_t>(c - 0xFEE0);
  return IsDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'(' || c == u'&';
}

}  // namespace

bool ParsePlainInteger(TextView text, double& value) {
  // Read on nearly every use of a number: one pass, one test per digit.
  const size_t size = text.size();
  if (size == 0) return false;
  const bool negative = text[0] == u'-';
  const size_t first = negative ? 1 : 0;
  // A lone "-" fails here; the 15-digit limit keeps every accepted value below 1E+15, where a
  // double holds it exactly.
  if (first == size || size - first > 15) return false;
  long long whole = 0;
  for (size_t i = first; i < size; ++i) {
    // Unsigned subtraction wraps characters below '0' to large values, so one comparison rejects
    // every non-digit, blanks and "+" included.
    const unsigned digit = static_cast<unsigned>(text[i]) - u'0';
    if (digit > 9) return false;
    whole = whole * 10 + digit;
  }
  value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  return true;
}

namespace {

// Parses numeric text whole; false when it is not numeric text.
bool ParseNumericText(TextView text, double& value) {
  if (ParsePlainInteger(text, value)) return true;
  text = TrimBlanks(text);
  if (text.empty() || !CanStartNumber(text.front())) return false;
  Text half;
  // Only non-ASCII text is converted to half-width, so the common case builds no new text.
  if (!IsAscii(text)) {
    half = library::ToHalfWidth(text);
    text = half;
  }
  TextView body = TrimBlanks(text);
  bool negate = false;
  // An accounting-style "(12)" reads as -12; a sign inside is also applied, so "(-12)" reads as
  // 12.
  if (body.size() >= 2 && body.front() == u'(' && body.back() == u')') {
    body = TrimBlanks(body.substr(1, body.size() - 2));
    negate = true;
  }
  if (body.empty()) return false;
  size_t start = 0;
  bool minus = false;
  if (body[0] == u'+' || body[0] == u'-') {
    minus = body[0] == u'-';
    // A sign counts only when "&" follows it; for decimals ReadDecimal reads the sign itself from
    // position 0.
    if (body.size() > 1 && body[1] == u'&') start = 1;
  }
  double v = 0;
  if (body[start] == u'&') {
    const size_t digits = ReadRadixNumber(body, start, v);
    // The radix digits must reach the end of the text, so "&H1G" is not numeric.
    if (digits == 0 || start + 2 + digits != body.size()) return false;
    if (minus) v = -v;
  } else if (ReadDecimal(body, 0, true, v) != body.size()) {
    return false;
  }
  value = negate ? -v : v;
  return true;
}

}  // namespace

bool IsNumericText(TextView text) {
  double ignored;
  return ParseNumericText(text, ignored);
}

double ToNumber(TextView value) {
  double number = 0;
  if (ParseNumericText(value, number)) return number;
  // Text that is not numeric is read by its leading number after spaces and tabs: "12abc" gives
  // 12, and "abc" gives 0.
  const Text half = library::ToHalfWidth(value);
  size_t i = 0;
  while (i < half.size() && (half[i] == u' ' || half[i] == u'\t')) ++i;
  if (i < half.size() && half[i] == u'&') {
    if (ReadRadixNumber(half, i, number)) return number;
    return 0;
  }
  number = 0;
  // Group commas are not allowed here, so "1,000円" gives 1.
  ReadDecimal(half, i, false, number);
  return number;
}

TextView WholeNumberDigits::Write(double number) {
  // Digits are written backwards from the end of the buffer, and the returned view starts at the
  // first one written.
  long long whole = static_cast<long long>(number);
  size_t at = sizeof digits_ / sizeof digits_[0];
  const bool negative = whole < 0;
  if (negative) whole = -whole;
  do {
    digits_[--at] = static_cast<char16_t>(u'0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative) digits_[--at] = u'-';
  return TextView(digits_ + at, sizeof digits_ / sizeof digits_[0] - at);
}

Text NumberText(double number) {
  // NaN, the infinities and both zeros give "0", so "-0" never appears.
  if (!std::isfinite(number) || number == 0) return u"0";
  // Whole numbers below 1E+15 have at most 15 digits: written as they are.
  if (std::fabs(number) < 1e15 && number == std::trunc(number)) {
    WholeNumberDigits digits;
    return Text(digits.Write(number));
  }
  char buffer[64];
  // Fourteen digits after the point make 15 significant digits, rounded by snprintf.
  std::snprintf(buffer, sizeof buffer, "%.14e", number);  // d.dddddddddddddde±XX: 15 significant digits
  const std::string text(buffer);
  const size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  int exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (digits == "0") return u"0";

  std::string out = negative ? "-" : "";
  // 1E+16 writes as "1E+16" and 0.000015 (exponent -5) as "1.5E-05".
  if (exponent >= 16 || exponent < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (exponent < 0) {
    // 0.5 (exponent -1) gets no zeros after "0." and writes "0.5"; 0.0015 (exponent -3) gets two
    // and writes "0.0015".
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
    // Pads with zeros where the exponent reaches past the digits: 1.2345E+15 has digits "12345"
    // and exponent 15, so 11 zeros follow.
    out += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    // 123.5 has digits "1235" and exponent 2, so the point goes after "123".
    out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return text::FromAscii(out);
}

bool ToInt32(double number, int32_t& out) {
  const double rounded = std::nearbyint(number);  // the default rounding mode rounds halves to even
  // Values outside the 32-bit range, NaN and the infinities included, return false before the cast
  // is reached.
  if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0) return false;
  out = static_cast<int32_t>(rounded);
  return true;
}

}  // namespace rvk::engine
