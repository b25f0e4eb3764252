/*
 * Adds intervals to dates and counts the interval boundaries between two dates. A DateTime is a
 * count of seconds: additions of days, weeks, hours, minutes and seconds add to that count and
 * pass through Checked for the range test. Year, quarter and month additions go through AddMonths,
 * which rebuilds the date from its year, month and day and puts the time of day back on.
 * Differences compare calendar fields, day numbers or floored second counts, so they count
 * boundaries crossed, not elapsed whole units.
 */
#include "library/dates/date_arithmetic.h"

#include <algorithm>
#include <cmath>

#include "lang/reader/brackets.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::dates {

namespace {

// Division rounded toward negative infinity, where C++ truncates toward zero; b must not be zero.
// FloorDiv(-1, 7): -1 / 7 is 0, the remainder -1 is non-zero and the signs differ, so the result
// is -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::optional<DateTime> Checked(int64_t seconds) {
  const DateTime value{seconds};
  if (!InRange(value)) return std::nullopt;
  return value;
}

// Months are counted from year 0 as year * 12 + (month - 1). For 2004/2/29 plus 12 months, total
// is 24061, year is 2005 and month is 2; the day is clamped to 28.
std::optional<DateTime> AddMonths(DateTime value, int64_t months) {
  const DateTimeParts p = Parts(value);
  const int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + months;
  const int64_t year = FloorDiv(total, 12);
  // The year is tested before DaysInMonth and DayNumber see it.
  if (year < kMinYear || year > kMaxYear) return std::nullopt;
  const int month = static_cast<int>(total - year * 12) + 1;
  const int day = std::min(p.day, DaysInMonth(static_cast<int>(year), month));
  return Checked(DayNumber(static_cast<int>(year), month, day) * kSecondsPerDay + value.SecondOfDay());
}

}  // namespace

// The word is trimmed, made half-width and ASCII lower-cased, then matched whole, so "WW" is ww
// and never w.
std::optional<Interval> IntervalFromUnit(TextView unit, bool forDifference) {
  struct Word {
    TextView word;
    Interval interval;
  };
  static constexpr Word kWords[] = {
      {u"年", Interval::kYear},      {u"月", Interval::kMonth},     {u"日", Interval::kDay},
      {u"時", Interval::kHour},      {u"分", Interval::kMinute},    {u"秒", Interval::kSecond},
      {u"yyyy", Interval::kYear},    {u"q", Interval::kQuarter},    {u"m", Interval::kMonth},
      {u"y", Interval::kDayOfYear},  {u"d", Interval::kDay},        {u"w", Interval::kWeekday},
      {u"ww", Interval::kWeek},      {u"h", Interval::kHour},       {u"n", Interval::kMinute},
      {u"s", Interval::kSecond},
  };
  Text word = ToHalfWidth(reader::TrimSpaces(unit));
  for (char16_t& c : word) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  // 週 is not in the table, so only differences accept it.
  if (forDifference && word == u"週") return Interval::kWeek;
  for (const Word& entry : kWords) {
    if (entry.word == word) return entry.interval;
  }
  return std::nullopt;
}

std::optional<DateTime> AddInterval(Interval interval, double amount, DateTime value) {
  // Truncation is toward zero: -1.7 adds -1 interval.
  amount = std::trunc(amount);
  // Far beyond the whole range of dates in any unit; keeps the products below from overflowing.
  if (!std::isfinite(amount) || std::fabs(amount) > 1e12) return std::nullopt;
  const auto count = static_cast<int64_t>(amount);
  switch (interval) {
    case Interval::kYear: return AddMonths(value, count * 12);
    case Interval::kQuarter: return AddMonths(value, count * 3);
    case Interval::kMonth: return AddMonths(value, count);
    case Interval::kDayOfYear:
    case Interval::kDay:
    // y and w add days exactly as d does.
    case Interval::kWeekday: return Checked(value.seconds + count * kSecondsPerDay);
    case Interval::kWeek: return Checked(value.seconds + count * 7 * kSecondsPerDay);
    case Interval::kHour: return Checked(value.seconds + count * 3600);
    case Interval::kMinute: return Checked(value.seconds + count * 60);
    case Interval::kSecond: return Checked(value.seconds + count);
  }
  // Reached only for a value outside the listed enumerators.
  return std::nullopt;
}

int64_t IntervalsBetween(Interval interval, DateTime first, DateTime second) {
  const DateTimeParts a = Parts(first);
  const DateTimeParts b = Parts(second);
  switch (interval) {
    // Calendar fields only: 2004/12/31 to 2005/1/1 is 1 year.
    case Interval::kYear: return b.year - a.year;
    // The quarter index is year * 4 + (month - 1) / 3, so March gives 0 and April gives 1 within a
    // year.
    case Interval::kQuarter: return (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
    case Interval::kMonth: return (b.year * 12 + b.month) - (a.year * 12 + a.month);
    case Interval::kDayOfYear:
    case Interval::kDay: return second.Day() - first.Day();
    // C++ division truncates toward zero: -13 days is -1 week, 13 days is 1.
    case Interval::kWeekday: return (second.Day() - first.Day()) / 7;
    // Day 1 (1899-12-31) is a Sunday, so weeks starting on Sunday are numbered by (day - 1) / 7.
    case Interval::kWeek: return FloorDiv(second.Day() - 1, 7) - FloorDiv(first.Day() - 1, 7);
    // Floored hour numbers, so -1 and 0 seconds lie in different hours and count as 1.
    case Interval::kHour: return FloorDiv(second.seconds, 3600) - FloorDiv(first.seconds, 3600);
    case Interval::kMinute: return FloorDiv(second.seconds, 60) - FloorDiv(first.seconds, 60);
    case Interval::kSecond: return second.seconds - first.seconds;
  }
  return 0;
}

}  // namespace rvk::library::dates
