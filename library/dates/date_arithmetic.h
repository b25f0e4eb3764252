// Adding intervals to dates and counting the interval boundaries between two dates (日付計算, 日付差).
#pragma once

#include <cstdint>
#include <optional>

#include "lang/text/text.h"
#include "library/dates/date_model.h"

namespace rvk::library::dates {

// The platform's interval codes: yyyy year, q quarter, m month, y day of the year, d day, w weekday, ww week,
// h hour, n minute, s second.
enum class Interval { kYear, kQuarter, kMonth, kDayOfYear, kDay, kWeekday, kWeek, kHour, kMinute, kSecond };

// 年 月 日 時 分 秒 (and 週, calendar weeks, when `forDifference`), else an interval code in any letter case and
// width; nothing for any other word.
std::optional<Interval> IntervalFromUnit(TextView unit, bool forDifference);

// `value` with `amount` intervals added (the amount's fraction dropped). Years, quarters and months keep the day
// of the month where it exists and take the month's last day where it does not (2004/2/29 plus a year is
// 2005/2/28); y, d and w add days, ww weeks. Nothing when the result leaves the years 100 to 9999.
std::optional<DateTime> AddInterval(Interval interval, double amount, DateTime value);

// The number of interval boundaries crossed from `first` to `second` (negative when second is earlier): calendar
// years, quarters, months, days, hours, minutes or seconds; w counts whole weeks, ww the Sundays that begin a
// week after `first` up to and including `second`.
int64_t IntervalsBetween(Interval interval, DateTime first, DateTime second);

}  // namespace rvk::library::dates
