// The text forms of dates and times, and the reading of date and time texts.
//
// The forms are the Japanese ones whatever the machine's locale: the short date 2003/01/05, the time 9:05:07
// (hours without a leading zero), the weekday names 日曜日 to 土曜日; 日付 and 時間 use the fixed forms
// 01-05-2003 and 09:05:07.
#pragma once

#include <optional>

#include "lang/text/text.h"
#include "library/dates/date_model.h"

namespace rvk::library::dates {

Text DateText(DateTime value);      // 2003/01/05
Text TimeText(DateTime value);      // 9:05:07, of the time of day
// The date type's own text: the date alone at midnight, the time alone on day 0 (1899-12-30), else both with a
// blank between (2003/01/05 9:05:07).
Text DateTimeText(DateTime value);
Text FixedDateText(DateTime value);  // 01-05-2003
Text FixedTimeText(DateTime value);  // 09:05:07
// 日曜日 for 1 to 土曜日 for 7.
Text WeekdayName(int weekday);

// Reads a date, a time, or both in either order, separated by blanks (or a "T" between digits). Full-width
// characters count as their half-width ones. Dates: 2003/1/5, 2003-1-5, 2003.1.5, 1/5/2003 and 5/1/2003 when the
// year is written last (month first unless that cannot be), 2003年1月5日, 2003年1月, 1月5日, 2003/1, 1/5, English
// month names (Jan 5, 2003; 5 January 2003), eras (平成15年1月5日, 令和元年5月1日, H15/1/5); a two-digit year is
// 1930 to 2029, and a date without a year is in `currentYear`. Times: 9:05, 9:05:07, 9時5分7秒, 9時5分, 9時,
// with AM, PM, 午前 or 午後 before or after. A text with only a time is on day 0; with only a date at midnight.
// Nothing when the text is none of these, names a day that does not exist, or leaves the years 100 to 9999.
std::optional<DateTime> ParseDateTime(TextView text, int currentYear);

}  // namespace rvk::library::dates
