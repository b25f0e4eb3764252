// The date model, date and time texts, date arithmetic, and the date functions on a fixed clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/text/utf.h"
#include "library/dates/date_arithmetic.h"
#include "library/dates/date_model.h"
#include "library/dates/date_text.h"
#include "platform/clock.h"

namespace rvk::library::dates {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

// Time is held as linear seconds from day number 0, and the hour, minute and second are not
// range-checked. For example, At(1899, 12, 29, 6) is -86400 + 21600 = -64800 seconds, which
// Serial() reports as -1.25 rather than -0.75.
DateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return DateTime{DayNumber(y, m, d) * kSecondsPerDay + h * 3600 + n * 60 + s};
}

// The text form of a reading, "" when there is none.
Text Shown(const std::optional<DateTime>& value) { return value ? DateTimeText(*value) : Text(); }

// Day 0 is 1899-12-30, the day with weekday 7, and the next day has weekday 1, so the weekday
// numbers run 1 to 7 with day 0 as the 7th.
TEST(DateModelTest, DayNumbersFollowTheCalendarBothWays) {
  const struct {
    int y, m, d;
    int64_t day;
    int weekday;
  } cases[] = {
      {1899, 12, 30, 0, 7},      {1899, 12, 31, 1, 1},     {1900, 1, 1, 2, 2},       {1900, 3, 1, 61, 5},
      {1800, 1, 1, -36522, 4},   {2000, 2, 29, 36585, 3},  {2003, 1, 1, 37622, 4},   {2024, 5, 1, 45413, 4},
      {100, 1, 1, -657434, 6},   {9999, 12, 31, 2958465, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "/" << c.m << "/" << c.d);
    EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.day);
    // Each day number must also convert back to the same calendar fields, so both directions are
    // checked on one table.
    const CivilDate back = CivilFromDayNumber(c.day);
    EXPECT_EQ(back.year, c.y);
    EXPECT_EQ(back.month, c.m);
    EXPECT_EQ(back.day, c.d);
    EXPECT_EQ(Weekday(DateTime{c.day * kSecondsPerDay}), c.weekday);
    EXPECT_TRUE(InRange(DateTime{c.day * kSecondsPerDay}));
  }
  // InRange spans days -657434 through 2958465 inclusive; one second before the first day, or the
  // first second after the last, falls outside.
  EXPECT_FALSE(InRange(DateTime{-657434 * kSecondsPerDay - 1}));
  EXPECT_FALSE(InRange(DateTime{2958466 * kSecondsPerDay}));
}

TEST(DateModelTest, MonthLengthsAndLeapYears) {
  const struct {
    int y, m, days;
  } cases[] = {
      {2003, 1, 31}, {2003, 2, 28}, {2004, 2, 29}, {2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28},
      {2003, 4, 30}, {2003, 6, 30}, {2003, 9, 30}, {2003, 11, 30}, {2003, 12, 31}, {2003, 7, 31},
  };
  // Century years follow the Gregorian rule: 2000 has 29 days in February, and 1900 and 2100 have
  // 28.
  for (const auto& c : cases) EXPECT_EQ(DaysInMonth(c.y, c.m), c.days) << c.y << "/" << c.m;
  // IsValidDate rejects out-of-range fields outright, whereas BuildDate below carries them into
  // the next month or year.
  EXPECT_TRUE(IsValidDate(2004, 2, 29));
  EXPECT_FALSE(IsValidDate(2003, 2, 29));
  EXPECT_FALSE(IsValidDate(2003, 13, 1));
  EXPECT_FALSE(IsValidDate(2003, 4, 31));
  EXPECT_FALSE(IsValidDate(2003, 1, 0));
}

// Before 1899-12-30 the whole part counts back and the fraction forward: −1.25 is 1899-12-29 6:00.
TEST(DateModelTest, SerialsAsTheDateTypeHoldsThem) {
  const struct {
    double serial;
    const char16_t* shown;  // "" when the serial is no date
  } cases[] = {
      {0, u"0:00:00"},
      {0.25, u"6:00:00"},
      {-0.25, u"6:00:00"},
      {1, u"1899/12/31"},
      {-1.25, u"1899/12/29 6:00:00"},
      {37622.5, u"2003/01/01 12:00:00"},
      {37622.999999, u"2003/01/02"},  // rounds to the second, into the next day
      {2958465.5, u"9999/12/31 12:00:00"},
      {2958466, u""},
      {-657435, u""},
      {1e300, u""},
  };
  for (const auto& c : cases) {
    // A serial of -0.25 has whole part 0, so it shows 6:00:00 just as 0.25 does, because the
    // fraction always counts forward from the day.
    EXPECT_EQ(U8(Shown(FromSerial(c.serial))), U8(c.shown)) << c.serial;
  }
  EXPECT_DOUBLE_EQ(At(1899, 12, 29, 6).Serial(), -1.25);
  EXPECT_DOUBLE_EQ(At(2003, 1, 1, 12).Serial(), 37622.5);
  // 18 hours past day 0 is 18 / 24 = 0.75.
  EXPECT_DOUBLE_EQ(At(1899, 12, 30, 18).Serial(), 0.75);
}

// Months and days out of range carry; years 0 to 99 are 1930 to 2029.
TEST(DateModelTest, TheDateBuilderCarries) {
  const struct {
    int y, m, d;
    const char16_t* shown;
  } cases[] = {
      {2003, 1, 1, u"2003/01/01"},  {2003, 13, 1, u"2004/01/01"}, {2003, 1, 0, u"2002/12/31"},
      {2003, 3, 0, u"2003/02/28"},  {2004, 3, 0, u"2004/02/29"},  {2003, 0, 0, u"2002/11/30"},
      {2003, -1, 1, u"2002/11/01"}, {2003, 2, 29, u"2003/03/01"}, {2003, 1, 365, u"2003/12/31"},
      {3, 1, 1, u"2003/01/01"},     {29, 1, 1, u"2029/01/01"},    {30, 1, 1, u"1930/01/01"},
      {99, 12, 31, u"1999/12/31"},  {100, 1, 1, u"0100/01/01"},   {100, 1, 0, u""},
      {9999, 12, 32, u""},          {-1, 1, 1, u""},              {10000, 1, 1, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(Shown(BuildDate(c.y, c.m, c.d))), U8(c.shown)) << c.y << "/" << c.m << "/" << c.d;
  }
  // BuildTimeSeconds does not wrap: 25 hours is 25 × 3600 = 90000, and -1 minute is -60, leaving
  // any carry to the caller.
  EXPECT_EQ(BuildTimeSeconds(25, 0, 0), 90000);
  EXPECT_EQ(BuildTimeSeconds(0, -1, 0), -60);
}

TEST(DateTextTest, TheJapaneseForms) {
  EXPECT_EQ(U8(DateText(At(2003, 1, 5, 9, 5, 7))), "2003/01/05");
  EXPECT_EQ(U8(TimeText(At(2003, 1, 5, 9, 5, 7))), "9:05:07");
  EXPECT_EQ(U8(TimeText(At(2003, 1, 5, 21, 0, 0))), "21:00:00");
  EXPECT_EQ(U8(DateTimeText(At(2003, 1, 5, 9, 5, 7))), "2003/01/05 9:05:07");
  // At midnight only the date is shown; on day 0 only the time is shown, as in the next line.
  EXPECT_EQ(U8(DateTimeText(At(2003, 1, 5))), "2003/01/05");
  EXPECT_EQ(U8(DateTimeText(At(1899, 12, 30, 13, 30))), "13:30:00");
  // The fixed forms put month, day and year with dashes and zero-pad the hour, unlike TimeText.
  EXPECT_EQ(U8(FixedDateText(At(2003, 1, 5, 9, 5, 7))), "01-05-2003");
  EXPECT_EQ(U8(FixedDateText(At(2003, 12, 31))), "12-31-2003");
  EXPECT_EQ(U8(FixedTimeText(At(2003, 1, 5, 9, 5, 7))), "09:05:07");
  const char16_t* names[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};
  // Names are indexed from 1, Sunday first, matching Weekday's numbering; 0 and 8 give an empty
  // text.
  for (int w = 1; w <= 7; ++w) EXPECT_EQ(U8(WeekdayName(w)), U8(names[w - 1]));
  EXPECT_EQ(WeekdayName(0), u"");
  EXPECT_EQ(WeekdayName(8), u"");
}

TEST(DateTextTest, ReadsDatesAndTimesInTheirUsualForms) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      // Year first, in every separator and width
      {u"2003/1/5", u"2003/01/05"},
      {u"2003-01-05", u"2003/01/05"},
      {u"2003.1.5", u"2003/01/05"},
      {u"２００３／１／５", u"2003/01/05"},
      {u" 2003/1/5 ", u"2003/01/05"},
      {u"03/1/5", u"2003/01/05"},
      {u"99/12/31", u"1999/12/31"},
      // The year last: month first unless that cannot be (the fixed form of 日付 reads back)
      {u"1/5/2003", u"2003/01/05"},
      {u"12-31-2003", u"2003/12/31"},
      {u"13/5/2003", u"2003/05/13"},
      {u"12/31/99", u"1999/12/31"},
      // Japanese, eras, a missing year or day
      {u"2003年1月5日", u"2003/01/05"},
      {u"２００３年１月５日", u"2003/01/05"},
      {u"2003年1月", u"2003/01/01"},
      {u"1月5日", u"2024/01/05"},
      {u"1/5", u"2024/01/05"},
      {u"2003/1", u"2003/01/01"},
      {u"平成15年1月5日", u"2003/01/05"},
      {u"令和元年5月1日", u"2019/05/01"},
      {u"H15/1/5", u"2003/01/05"},
      {u"昭和64年1月7日", u"1989/01/07"},
      // English month names
      {u"Jan 5, 2003", u"2003/01/05"},
      {u"5 January 2003", u"2003/01/05"},
      {u"5-Jan-2003", u"2003/01/05"},
      {u"Sept 1 2003", u"2003/09/01"},
      // Times, alone (day 0) or with a date in either order
      {u"9:05", u"9:05:00"},
      {u"9:05:07", u"9:05:07"},
      {u"０９：０５", u"9:05:00"},
      {u"21時5分7秒", u"21:05:07"},
      {u"21時5分", u"21:05:00"},
      {u"午後1時", u"13:00:00"},
      {u"午前0時", u"0:00:00"},
      {u"1:30 PM", u"13:30:00"},
      {u"12:00 AM", u"0:00:00"},
      {u"12:15 pm", u"12:15:00"},
      {u"2003/1/5 9:05:07", u"2003/01/05 9:05:07"},
      {u"9:05 2003/1/5", u"2003/01/05 9:05:00"},
      {u"2003-01-05T09:05:07", u"2003/01/05 9:05:07"},
      {u"2003年1月5日 午後9時5分", u"2003/01/05 21:05:00"},
      {u"Jan 5, 2003 9:05", u"2003/01/05 9:05:00"},
      {u"2003/01/05 0:00:00", u"2003/01/05"},
      // Leap days, and what is no date
      {u"2000/2/29", u"2000/02/29"},
      {u"2004/2/29", u"2004/02/29"},
      {u"2003/2/29", u""},
      {u"1900/2/29", u""},
      {u"2003/4/31", u""},
      {u"2003/13/1", u""},
      {u"25:00", u""},
      {u"24:00:00", u""},
      {u"12:60", u""},
      {u"13:00 PM", u""},
      {u"午後", u""},
      {u"", u""},
      {u"abc", u""},
      {u"2003", u""},
      {u"1.5", u""},
      {u"2003/1/5/7", u""},
      {u"2003/1-5", u""},
      {u"2003/1/5 9:05 10:00", u""},
      {u"0099/1/1", u""},
      {u"10000/1/1", u""},
      {u"平成0年1月1日", u""},
      {u"2003/1/5x", u""},
  };
  for (const auto& [text, shown] : cases) {
    // The 2024 passed here is the year used for forms that omit it, which is why "1月5日" reads as
    // 2024/01/05.
    EXPECT_EQ(U8(Shown(ParseDateTime(text, 2024))), U8(shown)) << U8(text);
  }
}

TEST(DateArithmeticTest, UnitWordsAndIntervalCodes) {
  const struct {
    const char16_t* unit;
    bool forDifference;
    std::optional<Interval> interval;
  } cases[] = {
      {u"年", false, Interval::kYear},     {u"月", false, Interval::kMonth},   {u"日", false, Interval::kDay},
      {u"時", false, Interval::kHour},     {u"分", false, Interval::kMinute},  {u"秒", false, Interval::kSecond},
      {u"週", true, Interval::kWeek},      {u"週", false, std::nullopt},       {u"yyyy", false, Interval::kYear},
      {u"YYYY", true, Interval::kYear},    {u"q", false, Interval::kQuarter},  {u"M", false, Interval::kMonth},
      {u"y", false, Interval::kDayOfYear}, {u"d", true, Interval::kDay},       {u"w", false, Interval::kWeekday},
      {u"ww", true, Interval::kWeek},      {u"h", false, Interval::kHour},     {u"n", false, Interval::kMinute},
      {u"s", false, Interval::kSecond},    {u"ｍ", false, Interval::kMonth},   {u" d ", false, Interval::kDay},
      {u"x", false, std::nullopt},         {u"", true, std::nullopt},          {u"yy", false, std::nullopt},
  };
  for (const auto& c : cases) {
    // The second argument decides whether 週 is accepted: it maps to kWeek only when counting a
    // difference. Meanwhile "w" is kWeekday, "ww" is kWeek and "y" is kDayOfYear.
    EXPECT_EQ(IntervalFromUnit(c.unit, c.forDifference), c.interval) << U8(c.unit) << " " << c.forDifference;
  }
}

TEST(DateArithmeticTest, AddsIntervalsKeepingTheDayWhereItExists) {
  const struct {
    Interval interval;
    double amount;
    DateTime from;
    const char16_t* shown;  // "" when the result leaves the range
  } cases[] = {
      {Interval::kMonth, 1, At(2004, 1, 31), u"2004/02/29"},
      {Interval::kMonth, 1, At(2003, 1, 31), u"2003/02/28"},
      {Interval::kMonth, -1, At(2003, 3, 31), u"2003/02/28"},
      {Interval::kMonth, 13, At(2003, 12, 15, 8), u"2005/01/15 8:00:00"},
      {Interval::kYear, 1, At(2004, 2, 29), u"2005/02/28"},
      {Interval::kYear, 4, At(2004, 2, 29), u"2008/02/29"},
      {Interval::kQuarter, 1, At(2003, 11, 30), u"2004/02/29"},
      {Interval::kDay, 1, At(2003, 12, 31), u"2004/01/01"},
      {Interval::kDay, 1.9, At(2003, 12, 31), u"2004/01/01"},  // the fraction is dropped
      {Interval::kDay, -1.9, At(2003, 1, 1), u"2002/12/31"},
      {Interval::kDayOfYear, 2, At(2003, 1, 1), u"2003/01/03"},
      {Interval::kWeekday, 1, At(2003, 1, 4), u"2003/01/05"},  // w adds days, weekends included
      {Interval::kWeek, 1, At(2003, 1, 1), u"2003/01/08"},
      {Interval::kHour, 25, At(2003, 1, 1), u"2003/01/02 1:00:00"},
      {Interval::kMinute, -1, At(2003, 1, 1), u"2002/12/31 23:59:00"},
      {Interval::kSecond, 86400, At(2003, 1, 1, 12), u"2003/01/02 12:00:00"},
      {Interval::kHour, 30, At(1899, 12, 29, 0), u"6:00:00"},  // day 0 shows the time alone
      {Interval::kHour, -1, At(1899, 12, 30, 0), u"1899/12/29 23:00:00"},
      {Interval::kYear, 8000, At(2003, 1, 1), u""},
      {Interval::kYear, -1904, At(2003, 1, 1), u""},
      {Interval::kDay, 1e15, At(2003, 1, 1), u""},
      {Interval::kSecond, 1, At(9999, 12, 31, 23, 59, 59), u""},
  };
  for (const auto& c : cases) {
    // The case structs have no names, so the index is taken by pointer subtraction from the array
    // start.
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    // Month-based intervals keep the day, clamped to the month's end: 2004/01/31 plus one month is
    // 2004/02/29. Fractional amounts are truncated toward zero, so 1.9 adds one day and -1.9
    // subtracts one.
    EXPECT_EQ(U8(Shown(AddInterval(c.interval, c.amount, c.from))), U8(c.shown));
  }
}

TEST(DateArithmeticTest, CountsBoundariesBetweenDates) {
  const struct {
    Interval interval;
    DateTime first, second;
    int64_t count;
  } cases[] = {
      {Interval::kYear, At(2003, 12, 31), At(2004, 1, 1), 1},
      {Interval::kYear, At(2004, 1, 1), At(2003, 12, 31), -1},
      {Interval::kQuarter, At(2003, 3, 31), At(2003, 4, 1), 1},
      {Interval::kQuarter, At(2003, 1, 1), At(2003, 3, 31), 0},
      {Interval::kMonth, At(2003, 1, 31), At(2003, 2, 1), 1},
      {Interval::kMonth, At(2003, 1, 1), At(2004, 3, 1), 14},
      {Interval::kDay, At(2003, 1, 1, 23), At(2003, 1, 2, 1), 1},
      {Interval::kDay, At(2003, 1, 2, 1), At(2003, 1, 1, 23), -1},
      {Interval::kDayOfYear, At(2003, 1, 1), At(2004, 1, 1), 365},
      {Interval::kDay, At(1899, 12, 29, 23), At(1899, 12, 30, 1), 1},
      {Interval::kWeekday, At(2003, 1, 1), At(2003, 1, 14), 1},
      {Interval::kWeekday, At(2003, 1, 1), At(2003, 1, 15), 2},
      {Interval::kWeekday, At(2003, 1, 15), At(2003, 1, 1), -2},
      {Interval::kWeek, At(2003, 1, 4), At(2003, 1, 5), 1},   // Saturday to Sunday
      {Interval::kWeek, At(2003, 1, 5), At(2003, 1, 11), 0},  // Sunday to Saturday
      {Interval::kWeek, At(2003, 1, 5), At(2003, 1, 12), 1},
      {Interval::kWeek, At(2003, 1, 1), At(2003, 1, 31), 4},
      {Interval::kWeek, At(1899, 12, 23), At(1899, 12, 31), 2},
      {Interval::kHour, At(2003, 1, 1, 1, 59), At(2003, 1, 1, 2, 0), 1},
      {Interval::kHour, At(1899, 12, 29, 23), At(1899, 12, 30, 1), 2},
      {Interval::kMinute, At(2003, 1, 1, 1, 59, 59), At(2003, 1, 1, 2, 0, 0), 1},
      {Interval::kSecond, At(2003, 1, 1), At(2003, 1, 2), 86400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    // Boundaries crossed are counted, not elapsed time: 2003/12/31 to 2004/01/01 is one year.
    // kWeekday counts whole seven-day spans (13 days gives 1, 14 gives 2), while kWeek counts
    // Sundays passed. From Wednesday 2003/01/01 to 01/31 those are the 5th, 12th, 19th and 26th,
    // giving 4.
    EXPECT_EQ(IntervalsBetween(c.interval, c.first, c.second), c.count);
  }
}

// The functions through the function table, on a clock fixed at 2024-05-01 12:34:56.25 UTC (21:34:56 in Japan).
class DateFunctionsTest : public testing::Test {
 protected:
  // The clock is fixed in UTC, so TZ is forced to JST-9 (nine hours ahead) for the local-time
  // functions to give the same answers on every machine. tzset makes the C library reread it.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    if (zone) savedZone_ = zone;
    hadZone_ = zone != nullptr;
    setenv("TZ", "JST-9", 1);
    tzset();
  }
  // TZ is restored exactly as found, unset if it was unset, so later tests see the original zone.
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", savedZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // An unknown function name sets notFound, which fails the test here; the argument is text in the
  // engine's own argument syntax.
  Text Call(const char16_t* name, const char16_t* argument = u"") {
    bool notFound = false;
    const Text result = engine.CallFunction(name, argument, notFound);
    EXPECT_FALSE(notFound) << U8(name);
    return result;
  }

  std::istringstream in;
  std::ostringstream out, err;
  // The streams back the console dialogs, so the engine's output can be read back, and err is
  // checked to be empty.
  engine::ConsoleDialogs dialogs{in, out, err};
  engine::HeadlessEventPump pump;
  platform::FixedClock clock{1714566896.25, 1234.5678};
  // Members are built in declaration order, so the engine is declared after the dialogs, pump and
  // clock it is given.
  engine::Engine engine{dialogs, pump, engine::EngineOptions{.clock = &clock}};

 private:
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(DateFunctionsTest, AnswerFromTheClockInLocalTime) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"今", u"2024/05/01 21:34:56"}, {u"日付", u"05-01-2024"}, {u"時間", u"21:34:56"},
      {u"タイマー", u"77696.25"},      {u"年", u"2024"},         {u"月", u"5"},
      {u"日", u"1"},                   {u"時", u"21"},           {u"分", u"34"},
      {u"秒", u"56"},                  {u"曜日", u"4"},          {u"曜日名", u"水曜日"},
      {u"起動時間", u"1234.567"},
  };
  // タイマー is seconds since local midnight: 21 × 3600 + 34 × 60 + 56.25 = 77696.25.
  for (const auto& [name, expected] : cases) EXPECT_EQ(U8(Call(name)), U8(expected)) << U8(name);
  EXPECT_EQ(err.str(), "");
}

TEST_F(DateFunctionsTest, TimerIsSinglePrecision) {
  platform::FixedClock late{1714568399.99};  // 21:59:59.99: a float holds 79199.99 to 7 digits
  // A second engine shares the dialogs and pump but reads its own clock, so the fixture's engine
  // is untouched.
  engine::Engine other{dialogs, pump, engine::EngineOptions{.clock = &late}};
  bool notFound = false;
  // 21:59:59.99 is 75600 + 3540 + 59.99 = 79199.99 seconds.
  EXPECT_EQ(U8(other.CallFunction(u"タイマー", u"", notFound)), "79199.99");
}

TEST_F(DateFunctionsTest, ArgumentsAndTheirErrors) {
  const struct {
    const char16_t* name;
    const char16_t* argument;
    const char16_t* result;
    int error;  // the error reported, 0 for none
  } cases[] = {
      {u"今", u"2003,1,1", u"2003/01/01 0:00:00", 0},
      {u"今", u"2003,1,1,9,5,7", u"2003/01/01 9:05:07", 0},
      {u"今", u"2003,12,31,25,0,0", u"2004/01/01 1:00:00", 0},
      {u"今", u"2003,1,1,-1,0,0", u"2002/12/31 23:00:00", 0},
      {u"今", u"3,13,1", u"2004/01/01 0:00:00", 0},
      {u"今", u"40000,1,1", u"", 4},
      {u"今", u"9999,12,31,24,0,0", u"", 4},
      {u"年", u"「2003/1/1」", u"2003", 0},
      {u"曜日", u"「2003/1/1」", u"4", 0},
      {u"時", u"「午後3時」", u"15", 0},
      {u"年", u"「明日」", u"", 41},
      {u"日付計算", u"「月」,1,「2004/1/31」", u"2004/02/29", 0},
      {u"日付計算", u"「YYYY」,-1,「2004/2/29 12:00」", u"2003/02/28 12:00:00", 0},
      {u"日付計算", u"「時」,3,「21:00」", u"1899/12/31", 0},
      {u"日付計算", u"「週」,1,「2003/1/1」", u"", 41},
      {u"日付計算", u"「年」,9000,「2003/1/1」", u"", 4},
      {u"日付計算", u"「日」,1", u"", 34},
      {u"日付計算", u"「日」,,「2003/1/1」", u"", 34},
      {u"日付差", u"「週」,「2003/1/1」,「2003/1/31」", u"4", 0},
      {u"日付差", u"「日」,「2003/1/31」,「2003/1/1」", u"-30", 0},
      {u"日付差", u"「Q」,「2003/1/1」,「2003/12/31」", u"3", 0},
      {u"日付差", u"「日」,「2003/1/1」", u"", 34},
      {u"日付差", u"「x」,「2003/1/1」,「2003/1/2」", u"", 41},
      {u"日付形式", u"「２００３年１月５日」", u"2003/01/05", 0},
      {u"日付形式", u"「2003/1/5 9:00」", u"2003/01/05", 0},
      {u"日付形式", u"「1月5日」", u"2024/01/05", 0},
      {u"日付形式", u"「2003/2/30」", u"", 41},
      {u"日付形式", u"", u"", 34},
      {u"時間形式", u"「9:5」", u"9:05:00", 0},
      {u"時間形式", u"「午後9時」", u"21:00:00", 0},
      {u"時間形式", u"「2003/1/5」", u"0:00:00", 0},
      {u"時間形式", u"「25:00」", u"", 41},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << U8(c.name) << "(" << U8(c.argument) << ")");
    // The error number is cleared before each call, so a failure in one case cannot show up as the
    // error of the next.
    engine.LastError.number = 0;
    EXPECT_EQ(U8(Call(c.name, c.argument)), U8(c.result));
    EXPECT_EQ(engine.LastError.number, c.error);
  }
}

}  // namespace
}  // namespace rvk::library::dates
