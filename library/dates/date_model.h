// The language's date-time value: a real number of days since 30 December 1899, the fraction being the time of
// day. Before that day the whole part counts back while the fraction still counts forward (−1.25 is 29 December
// 1899, 6:00), as the platform's date type has it.
//
// Dates live here as DateTime, whole seconds on one line running forward from 1899-12-30 00:00, because every date
// the language makes (the clock, date texts, the builders, the arithmetic) is whole to the second; serials are
// only converted at the edges. Years run from 100 to 9999 on the proleptic Gregorian calendar.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace rvk::library::dates {

inline constexpr int kMinYear = 100;
inline constexpr int kMaxYear = 9999;
inline constexpr int64_t kSecondsPerDay = 86400;

struct DateTime {
  int64_t seconds = 0;  // since 1899-12-30 00:00

  int64_t Day() const;           // days since 1899-12-30 (the serial's calendar day)
  int64_t SecondOfDay() const;   // 0 to 86399
  double Serial() const;         // as the language's date type holds it
  friend bool operator==(DateTime, DateTime) = default;
};

struct CivilDate {
  int year = 1899;
  int month = 12;
  int day = 30;
};

struct DateTimeParts {
  int year, month, day, hour, minute, second;
};

int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
// Days since 1899-12-30 of a valid calendar date, and back.
int64_t DayNumber(int year, int month, int day);
CivilDate CivilFromDayNumber(int64_t day);

// Inside the years 100 to 9999.
bool InRange(DateTime value);
DateTimeParts Parts(DateTime value);
// A serial as the date type holds it, to the nearest second; nothing when it is no number or out of range.
std::optional<DateTime> FromSerial(double serial);

// 1 for Sunday to 7 for Saturday.
int Weekday(DateTime value);

// The date builder: a year of 0 to 99 means 2000 to 2029 or 1930 to 1999, months and days out of range carry
// into the next or previous month or year (month 13 is January of the next year, day 0 the last of the month
// before). Nothing when the year is negative or the date leaves the range.
std::optional<DateTime> BuildDate(int year, int month, int day);
// The time builder: seconds from midnight, carrying freely (25 hours is a day and an hour; may be negative).
int64_t BuildTimeSeconds(int hour, int minute, int second);

// The local date and time of the clock, to the whole second (the fraction is dropped, as the platform's "now"
// does), and the seconds since local midnight with their fraction.
DateTime LocalNow(platform::Clock& clock);
double SecondsSinceMidnight(platform::Clock& clock);

}  // namespace rvk::library::dates
