/*
 * Converts between calendar dates, whole-second DateTime values and the language's real-number
 * serials, and reads the local clock into DateTime. Day numbers come from a days-from-1970 civil
 * algorithm shifted by kEpochOffset, so DayNumber and CivilFromDayNumber invert each other.
 * DateTime splits its seconds into a floored day and a second of day from 0 to 86399, and Parts,
 * Weekday and Serial all build on that split. FromSerial and BuildDate end by checking InRange, so
 * values outside the years 100 to 9999 come back empty.
 */
#include "library/dates/date_model.h"

#include <cmath>

namespace rvk::library::dates {

namespace {

// Division rounding toward negative infinity, where C++ truncates toward zero. One is subtracted
// when there is a remainder and the signs differ, so FloorDiv(-1, 86400) is -1 where -1 / 86400 is
// 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as months 13 and 14 of the year before, so the leap day falls at
  // the end of the shifted year.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // The day within the March-based year: for 1 March, m - 3 is 0, so doy is (0 + 2) / 5 + 1 - 1 =
  // 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 Gregorian years, and 719468 moves the count from the
  // shifted era start to 1970-01-01.
  return era * 146097 + doe - 719468;
}

constexpr int64_t kEpochOffset = 25569;  // 1970-01-01 is day 25569 of the language's dates

// 100-01-01 is day −657434 and 9999-12-31 day 2958465.
constexpr int64_t kFirstSecond = -657434 * kSecondsPerDay;
constexpr int64_t kLastSecond = (2958465 + 1) * kSecondsPerDay - 1;

}  // namespace

// Floored so that a negative count falls on the day before: seconds -1 gives day -1, and
// SecondOfDay gives 86399.
int64_t DateTime::Day() const { return FloorDiv(seconds, kSecondsPerDay); }

int64_t DateTime::SecondOfDay() const { return seconds - Day() * kSecondsPerDay; }

double DateTime::Serial() const {
  const double day = static_cast<double>(Day());
  const double time = static_cast<double>(SecondOfDay()) / kSecondsPerDay;
  // Below zero, the whole part counts back while the fraction counts forward: day -1 with 21600
  // seconds gives -1 - 0.25 = -1.25.
  return day >= 0 ? day + time : day - time;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  // The month must already be 1 to 12; IsValidDate tests it before calling.
  return kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// The date 1899-12-30 is day -25569 from 1970, and the offset brings it to 0.
int64_t DayNumber(int year, int month, int day) { return DaysFromCivil(year, month, day) + kEpochOffset; }

CivilDate CivilFromDayNumber(int64_t day) {
  // z counts days from the shifted era start, which undoes the last step of DaysFromCivil.
  const int64_t z = day - kEpochOffset + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the next civil year, which undoes the shift in DaysFromCivil.
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

bool InRange(DateTime value) { return value.seconds >= kFirstSecond && value.seconds <= kLastSecond; }

DateTimeParts Parts(DateTime value) {
  const CivilDate date = CivilFromDayNumber(value.Day());
  const int64_t second = value.SecondOfDay();
  return {date.year,
          date.month,
          date.day,
          static_cast<int>(second / 3600),
          static_cast<int>(second / 60 % 60),
          static_cast<int>(second % 60)};
}

std::optional<DateTime> FromSerial(double serial) {
  // Anything past 3e6 days already lies beyond day 2958465, so the casts below stay well inside
  // int64.
  if (!std::isfinite(serial) || std::fabs(serial) > 3e6) return std::nullopt;
  const double day = std::trunc(serial);
  // The fraction is taken as an absolute value so that it counts forward on negative days too:
  // -1.25 gives day -1 plus 0.25 * 86400 = 21600 seconds.
  const auto second = static_cast<int64_t>(std::llround(std::fabs(serial - day) * kSecondsPerDay));
  const DateTime value{static_cast<int64_t>(day) * kSecondsPerDay + second};
  if (!InRange(value)) return std::nullopt;
  return value;
}

int Weekday(DateTime value) {
  // Day 1, 1899-12-31, was a Sunday.
  const int64_t fromSunday = (value.Day() - 1) % 7;
  // C++ % can be negative for days before day 1, so 7 is added and the sum reduced again. For day
  // 0, -1 % 7 is -1, which becomes 6 and then weekday 7, Saturday.
  return static_cast<int>((fromSunday + 7) % 7) + 1;
}

std::optional<DateTime> BuildDate(int year, int month, int day) {
  if (year < 0) return std::nullopt;
  // Years 0 to 29 become 2000 to 2029, and years 30 to 99 become 1930 to 1999.
  if (year < 30) {
    year += 2000;
  } else if (year < 100) {
    year += 1900;
  }
  // Folding the month into a running count lets it carry. Year 2003 with month 13 gives year 2004,
  // month 1, and month 0 gives year 2002, month 12.
  const int64_t months = static_cast<int64_t>(year) * 12 + (month - 1);
  const int64_t y = FloorDiv(months, 12);
  const int m = static_cast<int>(months - y * 12) + 1;
  // One year of slack on each side lets carried days still land inside the range, and it keeps the
  // int cast below bounded. InRange makes the final check.
  if (y < kMinYear - 1 || y > kMaxYear + 1) return std::nullopt;
  // Days are added to the first of the month, so day 0 is the last day of the month before, and
  // day 32 of January is 1 February.
  const DateTime value{(DayNumber(static_cast<int>(y), m, 1) + (day - 1)) * kSecondsPerDay};
  if (!InRange(value)) return std::nullopt;
  return value;
}

int64_t BuildTimeSeconds(int hour, int minute, int second) {
  // Nothing is checked here, so hours, minutes and seconds carry freely and may be negative.
  return static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

DateTime LocalNow(platform::Clock& clock) {
  const platform::LocalDateTime now = platform::ToLocalTime(clock.Now());
  return DateTime{DayNumber(now.year, now.month, now.day) * kSecondsPerDay +
                  BuildTimeSeconds(now.hour, now.minute, now.second)};
}

double SecondsSinceMidnight(platform::Clock& clock) {
  const platform::LocalDateTime now = platform::ToLocalTime(clock.Now());
  // The platform's fractional second is added only here; LocalNow drops it.
  return static_cast<double>(BuildTimeSeconds(now.hour, now.minute, now.second)) + now.fraction;
}

}  // namespace rvk::library::dates
