/*
 * Date and time functions of the language. Each function parses its argument text into
 * FunctionArguments, reads any dates through DateArgument, and writes `result` only once every
 * argument has been read; on a failure an error is reported and `result` is left as it was. The
 * current moment comes from the engine's clock, both for the time functions and as the fallback
 * date when an optional date argument is missing. The year-to-weekday extractors all share
 * DatePart, and the arithmetic goes to AddInterval and IntervalsBetween.
 */
#include "library/dates/date_functions.h"

#include <cmath>
#include <optional>

#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/dates/date_arithmetic.h"
#include "library/dates/date_model.h"
#include "library/dates/date_text.h"
#include "library/numbers/function_arguments.h"

namespace rvk::library::dates {

using namespace engine;
using numbers::FunctionArguments;

namespace {

// Picks the part of a date that DatePart returns.
enum class Field { kYear, kMonth, kDay, kHour, kMinute, kSecond, kWeekday };

DateTime ClockNow(Engine& engine) { return LocalNow(engine.clock()); }

// Argument `index` read as a date; the clock's date and time when it is missing and `optional`. Reports and
// gives nothing when it is missing otherwise (error 34) or is no date (error 41). `what` names the argument.
std::optional<DateTime> DateArgument(FunctionArguments& arguments, size_t index, Engine& engine, bool optional,
                                     TextView what = u"日付") {
  if (!arguments.Given(index)) {
    if (optional) return ClockNow(engine);
    engine.ReportError(34, kWarningIcon);
    return std::nullopt;
  }
  const Text& value = arguments.Value(index);
  std::optional<DateTime> date = ParseDateTime(value, Parts(ClockNow(engine)).year);
  // The error detail is `what` followed by the value in brackets, for example 日付「abc」.
  if (!date) engine.ReportError(41, kWarningIcon, Text(what) + u"「" + value + u"」");
  return date;
}

// The unit is always argument 0; `forDifference` also lets 週 through.
std::optional<Interval> UnitArgument(FunctionArguments& arguments, Engine& engine, bool forDifference) {
  if (!arguments.Given(0)) {
    engine.ReportError(34, kWarningIcon);
    return std::nullopt;
  }
  const Text& unit = arguments.Value(0);
  std::optional<Interval> interval = IntervalFromUnit(unit, forDifference);
  if (!interval) engine.ReportError(41, kWarningIcon, u"単位「" + unit + u"」");
  return interval;
}

// The date is optional here, so a missing argument gives the part of the clock's current moment.
void DatePart(Text& result, const Text& argument, Engine& engine, Field field) {
  FunctionArguments arguments(argument, engine);
  const std::optional<DateTime> date = DateArgument(arguments, 0, engine, true);
  if (!date) return;
  const DateTimeParts p = Parts(*date);
  int value = 0;
  switch (field) {
    case Field::kYear: value = p.year; break;
    case Field::kMonth: value = p.month; break;
    case Field::kDay: value = p.day; break;
    case Field::kHour: value = p.hour; break;
    case Field::kMinute: value = p.minute; break;
    case Field::kSecond: value = p.second; break;
    case Field::kWeekday: value = Weekday(*date); break;
  }
  result = NumberText(value);
}

// Reports error 4 with a line break followed by the number as its detail.
void OutOfRange(Engine& engine, double value) {
  engine.ReportError(4, kWarningIcon, Text(kLineBreak) + NumberText(value));
}

}  // namespace

// A blank argument gives the clock's date and time; otherwise six numbers build the moment.
void Now(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  if (reader::TrimSpaces(argument).empty()) {
    result = DateTimeText(ClockNow(engine));
    return;
  }
  // Year, month, day, hour, minute, second: 16-bit whole numbers, carried over by the builders.
  int parts[6] = {};
  for (size_t i = 0; i < 6; ++i) {
    const double value = arguments.Number(i);
    // Rounds to the nearest whole number, halves to even under the default rounding mode: 2.5
    // becomes 2.
    const double whole = std::nearbyint(value);
    // Written as a negation so that NaN is rejected too.
    if (!(whole >= -32768 && whole <= 32767)) {
      OutOfRange(engine, value);
      return;
    }
    parts[i] = static_cast<int>(whole);
  }
  const std::optional<DateTime> date = BuildDate(parts[0], parts[1], parts[2]);
  // The time's seconds are added to the date's, so a time beyond one day moves to a later day and
  // the sum is range-tested as a whole.
  const DateTime moment{date ? date->seconds + BuildTimeSeconds(parts[3], parts[4], parts[5]) : 0};
  if (!date || !InRange(moment)) {
    // The message shows the year, not the whole moment.
    OutOfRange(engine, parts[0]);
    return;
  }
  // Date and time texts joined by one space, not the DateTimeText used for a blank argument.
  result = DateText(moment) + u" " + TimeText(moment);
}

void Today(Text& result, const Text&, Engine& engine) { result = FixedDateText(ClockNow(engine)); }

void TimeOfDay(Text& result, const Text&, Engine& engine) { result = FixedTimeText(ClockNow(engine)); }

// The clock's seconds since midnight, formed by SingleNumberResult.
void Timer(Text& result, const Text&, Engine& engine) {
  result = numbers::SingleNumberResult(SecondsSinceMidnight(engine.clock()));
}

void Year(Text& result, const Text& argument, Engine& engine) { DatePart(result, argument, engine, Field::kYear); }
void Month(Text& result, const Text& argument, Engine& engine) { DatePart(result, argument, engine, Field::kMonth); }
void Day(Text& result, const Text& argument, Engine& engine) { DatePart(result, argument, engine, Field::kDay); }
void Hour(Text& result, const Text& argument, Engine& engine) { DatePart(result, argument, engine, Field::kHour); }
void Minute(Text& result, const Text& argument, Engine& engine) {
  DatePart(result, argument, engine, Field::kMinute);
}
void Second(Text& result, const Text& argument, Engine& engine) {
  DatePart(result, argument, engine, Field::kSecond);
}
void WeekdayNumber(Text& result, const Text& argument, Engine& engine) {
  DatePart(result, argument, engine, Field::kWeekday);
}

void WeekdayNameOf(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  if (const std::optional<DateTime> date = DateArgument(arguments, 0, engine, true)) {
    result = WeekdayName(Weekday(*date));
  }
}

// Arguments are unit, amount and date, and all three are required. The amount is tested before the
// date is read, and a sum out of range reports the amount.
void DateAdd(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const std::optional<Interval> interval = UnitArgument(arguments, engine, false);
  if (!interval) return;
  if (!arguments.Given(1)) {
    engine.ReportError(34, kWarningIcon);
    return;
  }
  const double amount = arguments.Number(1);
  const std::optional<DateTime> date = DateArgument(arguments, 2, engine, false);
  if (!date) return;
  const std::optional<DateTime> sum = AddInterval(*interval, amount, *date);
  if (!sum) {
    OutOfRange(engine, amount);
    return;
  }
  result = DateTimeText(*sum);
}

// Arguments are unit, first date and second date. Errors are reported in that order, and only the
// first failing argument is reported.
void DateDifference(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const std::optional<Interval> interval = UnitArgument(arguments, engine, true);
  if (!interval) return;
  const std::optional<DateTime> first = DateArgument(arguments, 1, engine, false);
  if (!first) return;
  const std::optional<DateTime> second = DateArgument(arguments, 2, engine, false);
  if (!second) return;
  result = NumberText(static_cast<double>(IntervalsBetween(*interval, *first, *second)));
}

void DateForm(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  if (const std::optional<DateTime> date = DateArgument(arguments, 0, engine, false)) result = DateText(*date);
}

void TimeForm(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  // Same as DateForm, but the argument is named 時間 in the error and only the time text is
  // returned.
  if (const std::optional<DateTime> time = DateArgument(arguments, 0, engine, false, u"時間")) {
    result = TimeText(*time);
  }
}

void SinceStartup(Text& result, const Text&, Engine& engine) {
  // Multiplying by 1000, flooring and dividing drops all but three decimals: 12.34567 gives
  // 12.345.
  result = NumberText(std::floor(engine.clock().SinceBoot() * 1000) / 1000);
}

}  // namespace rvk::library::dates
