// 書式, パーセント and 通貨形式: values written with a pattern, as percentages and as amounts of money.
//
// Patterns follow the usual format-pattern language. Numbers: "0" (a digit, always), "#" (a digit when
// significant), "." (the decimal point), "," (digit groups between placeholders; right before the point or at the
// end, a division by 1000), "%" (times 100), "E+" "E-" "e+" "e-" (exponent form), and up to three sections
// "positive;negative;zero". Dates and times: yyyy yy y m mm mmm mmmm d dd ddd dddd ddddd dddddd aaa aaaa w ww q
// h hh n nn s ss (m and mm are minutes right after an hour or right before seconds), AM/PM am/pm A/P a/p AMPM,
// the Japanese eras g gg ggg e ee, and c. Texts: "@" (a character or a blank) and "&" (a character or nothing),
// "<" and ">" for lower and upper case, "!" to fill from the left. Anywhere, "\x" is the character x and "..."
// is the text inside. A few named patterns ("Fixed", "Standard", "Short Date", …) are understood too.
// The locale is Japanese: "/" and ":" separate date and time parts, money is yen without decimals.
#pragma once

#include <optional>

#include "lang/text/text.h"

namespace rvk::library::strings {

// 書式: the value with the pattern. A value that is neither a number nor a date or time, or an empty pattern,
// gives the value unchanged.
Text FormatWithPattern(TextView value, TextView pattern);
// パーセント: times 100 with two decimals, digit groups and "%" ("12.35%").
Text PercentText(double number);
// 通貨形式: yen without decimals, with digit groups ("¥1,235", "-¥1,235").
Text CurrencyText(double number);

// A date or time as written in a value: 2024/5/6, 2024-05-06, 2024年5月6日, 12:34, 12:34:56, 12時34分56秒,
// or a date and a time separated by blanks. Two-digit years are 1930 to 2029.
struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};
std::optional<DateTime> ParseDateTime(TextView text);
// A date serial number (days since 1899/12/30; the fraction is the time of day).
std::optional<DateTime> DateTimeFromSerial(double serial);

}  // namespace rvk::library::strings
