/*
 * Formats a value by a pattern. FormatWithPattern first resolves named patterns, then chooses a
 * date pattern, a number pattern with digit placeholders or a text pattern with "@" and "&", and
 * otherwise returns the value unchanged. Number patterns are cut at ";" into positive, negative
 * and zero sections, tokenized, and applied to the magnitude through a Decimal that rounds half
 * away from zero. Dates come from a serial day count or from parsed text and are written token by
 * token. Sections and Scan share one rule for quotes and backslash escapes, so a quoted or escaped
 * character is never a placeholder.
 */
#include "library/strings/formatting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/strings/arguments.h"
#include "library/strings/conversion.h"
#include "library/strings/string_functions.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::strings {

using namespace engine;

namespace {

Text Ascii(const std::string& text) { return text::FromAscii(text); }

// Pads the magnitude and then puts the sign in front, so Padded(-7, 3) is "-007"; a width no
// larger than the digit count leaves the digits alone.
Text Padded(long number, int width) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return Ascii(number < 0 ? "-" + digits : digits);
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

bool StartsWithNoCase(TextView text, size_t at, TextView word) {
  if (at + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[at + i]) != Lower(word[i])) return false;
  }
  return true;
}

// Cuts a pattern at its ";" outside quotes and escapes.
std::vector<Text> Sections(TextView pattern) {
  // Starting with one empty section means sections[0] exists even for an empty pattern, which
  // FormatNumber relies on.
  std::vector<Text> sections(1);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    // Escapes and quoted runs are copied with their backslash and quotes so that Scan can read
    // them again per section; an unclosed quote runs to the end of the pattern.
    if (c == u'\\' && i + 1 < pattern.size()) {
      sections.back() += pattern.substr(i, 2);
      ++i;
    } else if (c == u'"') {
      const size_t close = pattern.find(u'"', i + 1);
      const size_t end = close == TextView::npos ? pattern.size() : close + 1;
      sections.back() += pattern.substr(i, end - i);
      i = end - 1;
    } else if (c == u';') {
      sections.emplace_back();
    } else {
      sections.back() += c;
    }
  }
  return sections;
}

// Calls `each(index, character)` for every character of a pattern outside quotes and escapes; `literal(text)` for
// the quoted and escaped ones.
template <class Each, class Literal>
void Scan(TextView pattern, Each each, Literal literal) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'\\' && i + 1 < pattern.size()) {
      literal(pattern.substr(i + 1, 1));
      ++i;
    } else if (c == u'"') {
      const size_t close = pattern.find(u'"', i + 1);
      literal(pattern.substr(i + 1, (close == TextView::npos ? pattern.size() : close) - i - 1));
      i = close == TextView::npos ? pattern.size() : close;
    } else {
      // `each` returns the index of the last character it consumed, so tokens such as "E+" or
      // "AM/PM" skip ahead; a trailing lone backslash reaches `each` like any other character.
      i = each(i, c);
    }
  }
}

// ---- Numbers ----

// A non-negative number as decimal digits: value = 0.digits × 10^exponent, at most 15 significant digits (as the
// language keeps numbers), no leading or trailing zeros; zero has no digits.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// "%.14e" prints 15 significant digits as d.dddde±XX; dropping the point and adding one to the
// exponent gives 0.dddd × 10^(XX+1). For 123.5 that is "1.23500000000000e+02", then digits "1235"
// with exponent 3.
Decimal ToDecimal(double magnitude) {
  Decimal d;
  // Zero, negatives, NaN (for which the comparison is false) and infinities all give an empty
  // Decimal, which reads as zero.
  if (!(magnitude > 0) || !std::isfinite(magnitude)) return d;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
  const std::string text = buffer;
  const size_t e = text.find('e');
  d.digits = text.substr(0, 1) + text.substr(2, e - 2);
  d.exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds to `places` digits after the point, halves away from zero.
void RoundTo(Decimal& d, int places) {
  // `keep` counts the digits that stay. With 0.1235 × 10^3 and places 0, keep is 3 and digit "5"
  // rounds up to 124; keep 0 leaves only the first digit to decide, so 0.6 (digits "6", exponent
  // 0) becomes "1" with exponent 1.
  const long keep = static_cast<long>(d.exponent) + places;
  if (d.digits.empty() || keep >= static_cast<long>(d.digits.size())) return;
  if (keep < 0) {
    d = Decimal();
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  // Carrying turns trailing 9s into 0s and, if all were 9, prefixes a 1: 99.96 to one place is
  // "999" plus one, giving "1" with exponent 3, that is 100.
  if (up) {
    size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[i - 1];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Resetting the exponent keeps zero in one form: no digits and exponent 0.
  if (d.digits.empty()) d.exponent = 0;
}

// Integer digits are padded with zeros when the exponent passes the stored digits: "12" with
// exponent 4 gives "1200"; a value below 1 gives "".
std::string IntegerDigits(const Decimal& d) {
  if (d.digits.empty() || d.exponent <= 0) return {};
  std::string digits = d.digits.substr(0, static_cast<size_t>(d.exponent));
  digits.append(static_cast<size_t>(d.exponent) - digits.size(), '0');
  return digits;
}

// Digit `index` after the point, or '0' outside the stored digits: for 0.05 (digits "5", exponent
// -1) index 0 is '0' and index 1 is '5'.
char FractionDigit(const Decimal& d, int index) {
  const long at = static_cast<long>(d.exponent) + index;
  return at >= 0 && at < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(at)] : '0';
}

enum class Part { kZero, kHash, kPoint, kComma, kPercent, kExponent, kLiteral };
struct Token {
  Part part;
  Text text;          // a literal's text; "E" or "e" for an exponent
  bool plus = false;  // an exponent that always shows its sign
};

std::vector<Token> NumberTokens(TextView section) {
  std::vector<Token> tokens;
  // Only the first "." is the decimal point; any later one is a literal dot.
  bool point = false;
  Scan(
      section,
      [&](size_t i, char16_t c) {
        switch (c) {
          case u'0':
            tokens.push_back({Part::kZero, {}});
            break;
          case u'#':
            tokens.push_back({Part::kHash, {}});
            break;
          case u'.':
            tokens.push_back({point ? Part::kLiteral : Part::kPoint, u"."});
            point = true;
            break;
          case u',':
            tokens.push_back({Part::kComma, u","});
            break;
          case u'%':
            tokens.push_back({Part::kPercent, u"%"});
            break;
          case u'E':
          case u'e':
            // "E" or "e" followed by "+" or "-" is an exponent marker that also consumes the sign;
            // on its own it is literal text.
            if (i + 1 < section.size() && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
              tokens.push_back({Part::kExponent, Text(1, c), section[i + 1] == u'+'});
              return i + 1;
            }
            tokens.push_back({Part::kLiteral, Text(1, c)});
            break;
          default:
            tokens.push_back({Part::kLiteral, Text(1, c)});
        }
        return i;
      },
      [&](TextView literal) { tokens.push_back({Part::kLiteral, Text(literal)}); });
  return tokens;
}

bool IsDigitPart(Part part) { return part == Part::kZero || part == Part::kHash; }

bool HasDigitPlaceholder(TextView pattern) {
  bool found = false;
  Scan(
      pattern,
      [&](size_t i, char16_t c) {
        // Only unquoted, unescaped "0" and "#" count, so "\0" or "0" in quotes does not make a
        // number pattern.
        found = found || c == u'0' || c == u'#';
        return i;
      },
      [](TextView) {});
  return found;
}

// One section applied to a non-negative number.
Text FormatSection(double magnitude, const std::vector<Token>& tokens, bool negative) {
  // Both positions default to tokens.size() for "none"; a point after the exponent marker is never
  // the decimal point.
  size_t point = tokens.size(), exponent = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].part == Part::kPoint && point == tokens.size() && exponent == tokens.size()) point = i;
    if (tokens[i].part == Part::kExponent && exponent == tokens.size()) exponent = i;
  }
  const size_t integerEnd = std::min(point, exponent);
  int integerPlaces = 0, fractionPlaces = 0, percents = 0, scale = 0, exponentZeros = 0;
  size_t lastIntegerDigit = tokens.size();
  // Placeholders before integerEnd are integer places and those between it and the exponent are
  // fraction places; after the exponent, only "0"s count, as its minimum width. "#,##0.00E+00"
  // gives 4, 2 and 2.
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Part part = tokens[i].part;
    if (part == Part::kPercent) ++percents;
    if (!IsDigitPart(part)) continue;
    if (i < integerEnd) {
      ++integerPlaces;
      lastIntegerDigit = i;
    } else if (i < exponent) {
      ++fractionPlaces;
    } else if (part == Part::kZero) {
      ++exponentZeros;
    }
  }
  // Commas between integer placeholders group the digits; those after the last one divide by 1000 each.
  bool grouping = false;
  std::vector<bool> scaling(tokens.size(), false);
  for (size_t i = 0; i < integerEnd; ++i) {
    if (tokens[i].part != Part::kComma || lastIntegerDigit == tokens.size()) continue;
    // A comma after the last integer placeholder divides by 1000; one before it groups only when a
    // digit placeholder precedes it. "#,##0," turns 1234567 into 1234.567, rounded to "1,235".
    if (i > lastIntegerDigit) {
      scaling[i] = true;
      ++scale;
    } else {
      for (size_t k = 0; k < i; ++k) grouping = grouping || IsDigitPart(tokens[k].part);
    }
  }

  // Each "%" multiplies by 100 and each scaling comma divides by 1000 before any rounding.
  double value = magnitude * std::pow(100.0, percents) / std::pow(1000.0, scale);
  Decimal d = ToDecimal(value);
  long exponentValue = 0;
  // In scientific form the point moves so that exactly integerPlaces digits stand before it, and
  // the shift becomes the exponent: 1234.5 with "0.00E+00" has exponent 4, so 1 stays in front,
  // the exponent value is 3, and it prints "1.23E+03".
  if (exponent < tokens.size() && !d.digits.empty()) {
    exponentValue = d.exponent - integerPlaces;
    d.exponent = integerPlaces;
    RoundTo(d, fractionPlaces);
    // 9.996 with "0.00E+00" rounds to a digit more, "10.0"; moving the point back and adding one
    // to the exponent gives "1.00E+01".
    if (d.exponent > integerPlaces) {  // rounding carried into a new digit
      d.exponent = integerPlaces;
      ++exponentValue;
    }
  } else {
    RoundTo(d, fractionPlaces);
  }

  const std::string integerDigits = IntegerDigits(d);
  // What each integer placeholder shows: the first takes every digit that has no placeholder of its own.
  std::vector<std::string> shown;
  {
    const long length = static_cast<long>(integerDigits.size());
    int k = 0;
    for (size_t i = 0; i < integerEnd; ++i) {
      if (!IsDigitPart(tokens[i].part)) continue;
      const long fromRight = integerPlaces - 1 - k;
      const long index = length - 1 - fromRight;
      std::string digits;
      // The first integer placeholder takes every surplus leading digit: 12345 with "#0" shows
      // "1234" and then "5".
      if (k == 0 && length > integerPlaces) {
        digits = integerDigits.substr(0, static_cast<size_t>(length - integerPlaces + 1));
      } else if (index >= 0) {
        digits = integerDigits.substr(static_cast<size_t>(index), 1);
      } else if (tokens[i].part == Part::kZero) {
        digits = "0";
      }
      shown.push_back(digits);
      ++k;
    }
  }
  size_t remaining = 0;
  for (const std::string& digits : shown) remaining += digits.size();
  // With no integer placeholders, the whole integer string is written at once, so the grouping
  // countdown covers all of it.
  if (integerPlaces == 0) remaining = integerDigits.size();
  int lastSignificantFraction = -1;
  for (int j = 0; j < fractionPlaces; ++j) {
    // "#" fraction places after the last non-zero digit stay empty, so 1.5 with "0.##" prints
    // "1.5".
    if (FractionDigit(d, j) != '0') lastSignificantFraction = j;
  }

  Text out;
  const auto emitDigits = [&](const std::string& digits) {
    for (char c : digits) {
      out += static_cast<char16_t>(c);
      --remaining;
      // A comma goes in while the digits still to come are a positive multiple of three: 1234567
      // gives "1,234,567".
      if (grouping && remaining > 0 && remaining % 3 == 0) out += u',';
    }
  };
  // Without integer placeholders the integer digits stand before the point; a section of literals alone (正;負)
  // shows no digits at all.
  bool integerDone = integerPlaces > 0 || (fractionPlaces == 0 && exponent == tokens.size());
  size_t shownIndex = 0;
  int fractionIndex = 0;
  bool exponentShown = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!integerDone && i >= integerEnd) {  // no integer placeholders: the digits stand before the point
      emitDigits(integerDigits);
      integerDone = true;
    }
    if (IsDigitPart(token.part)) {
      if (i < integerEnd) {
        emitDigits(shown[shownIndex++]);
      } else if (i < exponent) {
        const bool show = token.part == Part::kZero || fractionIndex <= lastSignificantFraction;
        if (show) out += static_cast<char16_t>(FractionDigit(d, fractionIndex));
        ++fractionIndex;
      } else if (!exponentShown) {
        // The exponent is written once, at its first placeholder, padded to the count of "0"s (at
        // least 1); later exponent placeholders add nothing.
        out += Padded(std::labs(exponentValue), std::max(exponentZeros, 1));
        exponentShown = true;
      }
      continue;
    }
    switch (token.part) {
      case Part::kComma:
        // A comma after the point or exponent is printed as it stands.
        if (i >= integerEnd) out += u',';  // grouping and scaling commas show nothing themselves
        break;
      case Part::kExponent:
        out += token.text;
        // A negative exponent always shows "-"; a positive one shows "+" only with "E+" or "e+".
        if (exponentValue < 0) {
          out += u'-';
        } else if (token.plus) {
          out += u'+';
        }
        break;
      default:
        out += token.text;
    }
  }
  if (!integerDone) emitDigits(integerDigits);
  const bool zero = d.digits.empty();
  // The sign goes on only when something non-zero is left after rounding: -0.004 with "0.00"
  // prints "0.00", not "-0.00".
  if (negative && !zero) out.insert(0, u"-");
  return out;
}

Text FormatNumber(double number, TextView pattern) {
  const std::vector<Text> sections = Sections(pattern);
  const Text* section = &sections[0];
  bool sign = number < 0;
  // A section is used only when present and non-empty, and the zero section only for an exact 0:
  // with "0;(0)", -5 prints "(5)", and -0.001 with "0.00;(0.00)" still takes the negative section,
  // giving "(0.00)".
  if (number == 0 && sections.size() >= 3 && !sections[2].empty()) {
    section = &sections[2];
  } else if (number < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = &sections[1];
    sign = false;  // the negative section writes its own sign
  }
  const std::vector<Token> tokens = NumberTokens(*section);
  bool placeholders = false;
  // A section of literals alone shows no minus, since it has no digits to sign.
  for (const Token& token : tokens) placeholders = placeholders || IsDigitPart(token.part);
  return FormatSection(std::fabs(number), tokens, sign && placeholders);
}

// ---- Dates and times ----

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(long y, int m, int d) {
  // Example: (1970, 1, 1) gives 0 and (1970, 3, 1) gives 59, the 31 days of January and 28 of
  // February.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  // Inverse of DaysFromCivil: day -25569 comes back as 1899-12-30.
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr long kSerialEpoch = -25569;  // 1899-12-30 in days since 1970-01-01

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

long DayNumber(const DateTime& t) { return DaysFromCivil(t.year, t.month, t.day); }
// 1970-01-01 was a Thursday, so adding 4 puts Sunday at 0; the second modulo keeps negative day
// numbers within 0..6.
int Weekday(const DateTime& t) { return static_cast<int>(((DayNumber(t) + 4) % 7 + 7) % 7); }  // 0 = Sunday
int DayOfYear(const DateTime& t) { return static_cast<int>(DayNumber(t) - DaysFromCivil(t.year, 1, 1)) + 1; }

struct Era {
  int year, month, day;
  const char16_t* letter;
  const char16_t* initial;
  const char16_t* name;
};
constexpr Era kEras[] = {
    {2019, 5, 1, u"R", u"令", u"令和"},   {1989, 1, 8, u"H", u"平", u"平成"}, {1926, 12, 25, u"S", u"昭", u"昭和"},
    {1912, 7, 30, u"T", u"大", u"大正"}, {1868, 1, 1, u"M", u"明", u"明治"},
};
const Era& EraOf(const DateTime& t) {
  // Eras run newest first, so the first that started on or before the date wins; earlier dates
  // fall back to 明治.
  for (const Era& era : kEras) {
    if (DayNumber(t) >= DaysFromCivil(era.year, era.month, era.day)) return era;
  }
  return kEras[std::size(kEras) - 1];
}

constexpr const char16_t* kDayNames[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};

Text ShortDate(const DateTime& t) { return Padded(t.year, 4) + u"/" + Padded(t.month, 2) + u"/" + Padded(t.day, 2); }
Text LongDate(const DateTime& t) {
  return Padded(t.year, 1) + u"年" + Padded(t.month, 1) + u"月" + Padded(t.day, 1) + u"日";
}
Text LongTime(const DateTime& t) {
  return Padded(t.hour, 1) + u":" + Padded(t.minute, 2) + u":" + Padded(t.second, 2);
}

bool IsDateLetter(char16_t c) {
  switch (Lower(c)) {
    case u'y': case u'm': case u'd': case u'h': case u'n': case u's': case u'w': case u'q': case u'g':
    case u'e': case u'c':
      return true;
    default:
      return false;
  }
}

bool IsDatePattern(TextView pattern) {
  // A pattern with "0" or "#" is never a date pattern, even though "0.00E+00" contains the date
  // letter "e".
  if (HasDigitPlaceholder(pattern)) return false;
  bool found = false;
  Scan(
      pattern,
      [&](size_t i, char16_t c) {
        // Besides single date letters, "aaa" (a weekday) marks a date pattern; "a" or "aa" alone
        // does not.
        found = found || IsDateLetter(c) || (StartsWithNoCase(pattern, i, u"aaa"));
        return i;
      },
      [](TextView) {});
  return found;
}

enum class DatePart { kLiteral, kYear, kMonth, kDay, kHour, kMinute, kSecond, kOther, kAmPm };
struct DateToken {
  DatePart part;
  char16_t letter = 0;
  size_t count = 0;
  Text text;
};

std::vector<DateToken> DateTokens(TextView pattern, bool& twelveHour) {
  std::vector<DateToken> tokens;
  twelveHour = false;
  Scan(
      pattern,
      [&](size_t i, char16_t c) {
        // The AM/PM forms are tried before letter runs, and any one of them switches every hour in
        // the pattern to the 12-hour clock.
        for (TextView word : {TextView(u"AM/PM"), TextView(u"A/P"), TextView(u"AMPM")}) {
          if (StartsWithNoCase(pattern, i, word)) {
            tokens.push_back({DatePart::kAmPm, 0, 0, Text(pattern.substr(i, word.size()))});
            twelveHour = true;
            return i + word.size() - 1;
          }
        }
        const char16_t letter = Lower(c);
        // A run of one letter in any case makes one token: "yyyy" has count 4 and "Mm" count 2.
        size_t count = 1;
        while (i + count < pattern.size() && Lower(pattern[i + count]) == letter) ++count;
        if (letter == u'a' && count >= 3) {
          tokens.push_back({DatePart::kOther, letter, count, {}});
          return i + count - 1;
        }
        if (!IsDateLetter(c)) {
          tokens.push_back({DatePart::kLiteral, 0, 0, Text(1, c)});
          return i;
        }
        DatePart part = DatePart::kOther;
        // A single "y" (day of year) and a "d" run of three or more stay kOther and are written in
        // the kOther branch.
        if (letter == u'y' && count >= 2) part = DatePart::kYear;
        if (letter == u'm') part = DatePart::kMonth;
        if (letter == u'd' && count <= 2) part = DatePart::kDay;
        if (letter == u'h') part = DatePart::kHour;
        if (letter == u'n') part = DatePart::kMinute;
        if (letter == u's') part = DatePart::kSecond;
        tokens.push_back({part, letter, count, {}});
        return i + count - 1;
      },
      [&](TextView literal) { tokens.push_back({DatePart::kLiteral, 0, 0, Text(literal)}); });
  // "m" and "mm" are minutes right after an hour or right before seconds (literals between do not count).
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].part != DatePart::kMonth || tokens[i].count > 2) continue;
    DatePart before = DatePart::kLiteral, after = DatePart::kLiteral;
    for (size_t k = i; k-- > 0;) {
      if (tokens[k].part != DatePart::kLiteral) {
        before = tokens[k].part;
        break;
      }
    }
    for (size_t k = i + 1; k < tokens.size(); ++k) {
      if (tokens[k].part != DatePart::kLiteral) {
        after = tokens[k].part;
        break;
      }
    }
    // "h:mm" thus gives minutes, while "yyyy/mm" keeps months; runs of three or more "m" were
    // skipped and stay months.
    if (before == DatePart::kHour || after == DatePart::kSecond) tokens[i].part = DatePart::kMinute;
  }
  return tokens;
}

Text FormatDate(const DateTime& t, TextView pattern) {
  bool twelveHour = false;
  const std::vector<DateToken> tokens = DateTokens(pattern, twelveHour);
  Text out;
  for (const DateToken& token : tokens) {
    // Runs of two or more letters pad to two digits.
    const int width = token.count >= 2 ? 2 : 1;
    switch (token.part) {
      case DatePart::kLiteral:
        out += token.text;
        break;
      case DatePart::kAmPm: {
        const bool pm = t.hour >= 12;
        const Text& word = token.text;
        // The matched word keeps its case as written, so "a/p" gives "a" or "p" and "am/pm" gives
        // "am" or "pm".
        if (word.size() == 4) {  // AMPM: the locale's words
          out += pm ? u"午後" : u"午前";
        } else if (word.size() == 3) {  // A/P
          out += pm ? word.substr(2, 1) : word.substr(0, 1);
        } else {  // AM/PM
          out += pm ? word.substr(3, 2) : word.substr(0, 2);
        }
        break;
      }
      case DatePart::kYear:
        // Runs of two or three "y" give the last two digits: 2024 prints "24".
        out += token.count >= 4 ? Padded(t.year, 4) : Padded(t.year % 100, 2);
        break;
      case DatePart::kMonth:
        if (token.count >= 4) {
          out += Padded(t.month, 1) + u"月";
        } else {
          // "mmm" is the month unpadded, and "mmmm" or more adds 月.
          out += Padded(t.month, token.count == 3 ? 1 : width);
        }
        break;
      case DatePart::kDay:
        out += Padded(t.day, width);
        break;
      case DatePart::kHour: {
        int hour = t.hour;
        // On the 12-hour clock, 0 and 12 both show 12, and 13 shows 1.
        if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
        out += Padded(hour, width);
        break;
      }
      case DatePart::kMinute:
        out += Padded(t.minute, width);
        break;
      case DatePart::kSecond:
        out += Padded(t.second, width);
        break;
      case DatePart::kOther:
        switch (token.letter) {
          case u'y':
            out += Padded(DayOfYear(t), 1);
            break;
          case u'd':
            // "ddd" is the weekday name, "dddd" adds 曜日, "ddddd" is the short date and six or more
            // the long date.
            if (token.count == 3) out += kDayNames[Weekday(t)];
            if (token.count == 4) out += Text(kDayNames[Weekday(t)]) + u"曜日";
            if (token.count == 5) out += ShortDate(t);
            if (token.count >= 6) out += LongDate(t);
            break;
          case u'a':
            // "aaa" is the weekday name and "aaaa" or more adds 曜日.
            out += kDayNames[Weekday(t)];
            if (token.count >= 4) out += u"曜日";
            break;
          case u'w':
            if (token.count == 1) {
              out += Padded(Weekday(t) + 1, 1);
            } else {
              DateTime first = t;
              first.month = first.day = 1;
              // Weeks start on Sunday and week 1 holds January 1: with January 1 on a Saturday
              // (6), January 2 is (1 + 6) / 7 + 1 = week 2.
              out += Padded((DayOfYear(t) - 1 + Weekday(first)) / 7 + 1, 1);
            }
            break;
          case u'q':
            out += Padded((t.month - 1) / 3 + 1, 1);
            break;
          case u'g': {
            const Era& era = EraOf(t);
            // "g" gives the era letter, "gg" its initial and "ggg" or more its full name.
            out += token.count == 1 ? era.letter : token.count == 2 ? era.initial : era.name;
            break;
          }
          case u'e':
            // The year within the era: 2019-04-30 is 平成 31 and 2019-05-01 is 令和 1.
            out += Padded(t.year - EraOf(t).year + 1, token.count >= 2 ? 2 : 1);
            break;
          case u'c':
            out += ShortDate(t);
            // The time follows the date only when some part of it is non-zero.
            if (t.hour || t.minute || t.second) out += u" " + LongTime(t);
            break;
        }
        break;
    }
  }
  return out;
}

// ---- Texts ----

bool IsTextPattern(TextView pattern) {
  bool found = false;
  Scan(
      pattern,
      [&](size_t i, char16_t c) {
        found = found || c == u'@' || c == u'&';
        return i;
      },
      [](TextView) {});
  return found;
}

Text FormatText(TextView value, TextView pattern) {
  struct Slot {
    bool placeholder;
    bool blank;  // "@" shows a blank when it gets no character
    Text text;
  };
  std::vector<Slot> slots;
  bool fromLeft = false, upper = false, lower = false;
  Scan(
      pattern,
      [&](size_t i, char16_t c) {
        // "!", "<" and ">" are flags wherever they stand unquoted; with both "<" and ">", lower
        // case wins.
        if (c == u'@' || c == u'&') {
          slots.push_back({true, c == u'@', {}});
        } else if (c == u'!') {
          fromLeft = true;
        } else if (c == u'<') {
          lower = true;
        } else if (c == u'>') {
          upper = true;
        } else {
          slots.push_back({false, false, Text(1, c)});
        }
        return i;
      },
      [&](TextView literal) { slots.push_back({false, false, Text(literal)}); });
  Text text = lower ? ToLowerCase(value) : upper ? ToUpperCase(value) : Text(value);
  size_t placeholders = 0;
  for (const Slot& slot : slots) placeholders += slot.placeholder;
  std::vector<Text> filled(slots.size());
  // Characters go into the placeholders from the right (from the left with "!"); what is left over joins the
  // outermost placeholder.
  if (fromLeft) {
    size_t at = 0, seen = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i].placeholder) continue;
      ++seen;
      const size_t take = seen == placeholders ? text.size() - std::min(at, text.size()) : 1;
      filled[i] = at < text.size() ? text.substr(at, take) : Text();
      at += take;
    }
  } else {
    // Example: "abcd" in "@@" fills the last placeholder with "d" and the first with "abc"; with
    // "!" the first gets "a" and the last "bcd".
    size_t end = text.size(), seen = 0;
    for (size_t i = slots.size(); i-- > 0;) {
      if (!slots[i].placeholder) continue;
      ++seen;
      const size_t take = seen == placeholders ? end : std::min<size_t>(1, end);
      filled[i] = text.substr(end - take, take);
      end -= take;
    }
  }
  Text out;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].placeholder) {
      out += slots[i].text;
    } else if (!filled[i].empty()) {
      out += filled[i];
    } else if (slots[i].blank) {
      // So "x" in "@@@" prints "  x", while "&&&" would print only "x".
      out += u' ';
    }
  }
  return out;
}

// ---- Named patterns ----

struct Named {
  TextView name;
  TextView pattern;  // empty for the ones computed below
};
constexpr Named kNamedPatterns[] = {
    {u"general number", u""}, {u"currency", u""},          {u"fixed", u"0.00"},
    {u"standard", u"#,##0.00"}, {u"percent", u"0.00%"},     {u"scientific", u"0.00E+00"},
    {u"yes/no", u""},          {u"true/false", u""},        {u"on/off", u""},
    {u"general date", u"c"},   {u"long date", u"yyyy年m月d日"}, {u"medium date", u"yy-mm-dd"},
    {u"short date", u"yyyy/mm/dd"}, {u"long time", u"h:nn:ss"}, {u"medium time", u"hh:nn"},
    {u"short time", u"hh:nn"},
};

const Named* FindNamed(TextView pattern) {
  for (const Named& named : kNamedPatterns) {
    // The name must match the whole pattern, in any letter case.
    if (pattern.size() == named.name.size() && StartsWithNoCase(pattern, 0, named.name)) return &named;
  }
  return nullptr;
}

// Reads digits at text[at]; false when there are none.
bool ReadInt(TextView text, size_t& at, int& value, size_t maxDigits = 9) {
  const size_t start = at;
  value = 0;
  // `maxDigits` caps the read: "12345" read with 4 gives 1234 and leaves at on the "5".
  while (at < text.size() && at - start < maxDigits && text[at] >= u'0' && text[at] <= u'9') {
    value = value * 10 + (text[at++] - u'0');
  }
  return at > start;
}

bool ReadDate(TextView text, size_t& at, DateTime& t) {
  const size_t start = at;
  int y = 0, m = 0, d = 0;
  const size_t yearStart = at;
  // Each failure restores `at` so the caller can try a time from the same place.
  if (!ReadInt(text, at, y, 4) || at >= text.size()) return at = start, false;
  const size_t yearDigits = at - yearStart;
  const char16_t separator = text[at];
  // 年 requires 月 and 日 after it; the other separators must be the same twice, so "2024/1-5" fails.
  const bool japanese = separator == u'年';
  if (!japanese && separator != u'/' && separator != u'-' && separator != u'.') return at = start, false;
  ++at;
  if (!ReadInt(text, at, m, 2)) return at = start, false;
  if (japanese) {
    if (at >= text.size() || text[at] != u'月') return at = start, false;
    ++at;
  } else if (at >= text.size() || text[at] != separator) {
    return at = start, false;
  } else {
    ++at;
  }
  if (!ReadInt(text, at, d, 2)) return at = start, false;
  if (japanese) {
    if (at >= text.size() || text[at] != u'日') return at = start, false;
    ++at;
  }
  // Years of one or two digits below 30 are in the 2000s, others in the 1900s: "29/1/1" is 2029
  // and "30/1/1" is 1930.
  if (yearDigits <= 2) y += y < 30 ? 2000 : 1900;
  // The day is checked against the month's length in that year, so 2023/2/29 fails.
  if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return at = start, false;
  t.year = y;
  t.month = m;
  t.day = d;
  return true;
}

bool ReadTime(TextView text, size_t& at, DateTime& t) {
  const size_t start = at;
  int h = 0, n = 0, s = 0;
  if (!ReadInt(text, at, h, 2) || at >= text.size()) return at = start, false;
  const bool japanese = text[at] == u'時';
  if (!japanese && text[at] != u':') return at = start, false;
  ++at;
  if (!ReadInt(text, at, n, 2)) return at = start, false;
  if (japanese) {
    if (at >= text.size() || text[at] != u'分') return at = start, false;
    ++at;
    const size_t secondsAt = at;
    // Digits not followed by 秒 are left unread, so ParseDateTime then fails on the trailing text.
    if (ReadInt(text, at, s, 2)) {
      if (at < text.size() && text[at] == u'秒') {
        ++at;
      } else {
        at = secondsAt;
        s = 0;
      }
    }
  } else if (at < text.size() && text[at] == u':') {
    ++at;
    if (!ReadInt(text, at, s, 2)) return at = start, false;
  }
  if (h > 23 || n > 59 || s > 59) return at = start, false;
  t.hour = h;
  t.minute = n;
  t.second = s;
  return true;
}

}  // namespace

std::optional<DateTime> ParseDateTime(TextView value) {
  // Parsing works on ToHalfWidth's output with outer half-width spaces removed.
  const Text text = ToHalfWidth(value);
  TextView rest(text);
  while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == u' ') rest.remove_suffix(1);
  DateTime t;
  size_t at = 0;
  // The date is optional: a date alone is a result, and a time alone leaves the date fields at
  // DateTime's own values.
  const bool date = ReadDate(rest, at, t);
  if (date) {
    if (at == rest.size()) return t;
    // Date and time must be separated by at least one space.
    if (rest[at] != u' ') return std::nullopt;
    while (at < rest.size() && rest[at] == u' ') ++at;
  }
  if (!ReadTime(rest, at, t) || at != rest.size()) return std::nullopt;
  return t;
}

std::optional<DateTime> DateTimeFromSerial(double serial) {
  // The fraction is the time of day, rounded to the nearest second: serial 1.5 is 1899-12-31
  // 12:00:00.
  if (!std::isfinite(serial) || std::fabs(serial) > 3e6) return std::nullopt;
  double whole = std::trunc(serial);
  long seconds = std::lround(std::fabs(serial - whole) * 86400.0);
  // A fraction that rounds to a whole day carries into the next one: 0.999999 gives 86400 seconds,
  // so day 1 at 00:00:00.
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += serial < 0 ? -1 : 1;
  }
  DateTime t;
  CivilFromDays(static_cast<long>(whole) + kSerialEpoch, t.year, t.month, t.day);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  return t;
}

Text PercentText(double number) { return FormatNumber(number, u"#,##0.00%"); }

Text CurrencyText(double number) { return FormatNumber(number, u"¥#,##0"); }

Text FormatWithPattern(TextView value, TextView pattern) {
  if (pattern.empty()) return Text(value);
  const bool numeric = IsNumericText(value);
  if (const Named* named = FindNamed(pattern)) {
    // Named patterns that carry a pattern are formatted with it; computed ones apply to numbers
    // only and return other values unchanged.
    if (!named->pattern.empty()) return FormatWithPattern(value, named->pattern);
    if (!numeric) return Text(value);
    const double number = ToNumber(value);
    if (named->name == u"general number") return NumberText(number);
    if (named->name == u"currency") return CurrencyText(number);
    if (named->name == u"yes/no") return number != 0 ? u"Yes" : u"No";
    if (named->name == u"true/false") return number != 0 ? u"True" : u"False";
    // The only computed name left here is on/off.
    return number != 0 ? u"On" : u"Off";
  }
  if (IsDatePattern(pattern)) {
    // A numeric value is taken as a serial day count and any other value as date text; one that
    // cannot be read comes back unchanged.
    std::optional<DateTime> t = numeric ? DateTimeFromSerial(ToNumber(value)) : ParseDateTime(value);
    return t ? FormatDate(*t, pattern) : Text(value);
  }
  // Numbers are tried before text, so with a numeric value "@" in a pattern that also has "0" or
  // "#" is literal.
  if (numeric && HasDigitPlaceholder(pattern)) return FormatNumber(ToNumber(value), pattern);
  if (IsTextPattern(pattern)) return FormatText(value, pattern);
  if (numeric) return FormatNumber(ToNumber(value), pattern);  // sections of literals only: 正;負;ゼロ
  return Text(value);
}

void Format(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  // The value is the first part and the pattern the second.
  result = FormatWithPattern(args.TextAt(0), args.TextAt(1));
}

void Percent(Text& result, const Text& argument, Engine& engine) {
  const Text value = engine.EvaluatePhrase(argument);
  // A value that is no number leaves `result` unchanged.
  if (IsNumericText(value)) result = PercentText(ToNumber(value));
}

void Currency(Text& result, const Text& argument, Engine& engine) {
  const Text value = engine.EvaluatePhrase(argument);
  if (IsNumericText(value)) result = CurrencyText(ToNumber(value));
}

}  // namespace rvk::library::strings
