/*
 * Carries out 並び替え: the operand names a variable, optionally with a key column after の, and the
 * evaluated target names the order. Sort reads the variable, cuts its value into records (list
 * items, or lines for a table or whenever a column is named), derives one key per record and asks
 * SortPermutation where each record goes. SortPermutation works on the keys alone and takes
 * randomness and the year from its caller, so it reads no engine state. The reordered records are
 * stored back under the same name, joined by commas or by CR LF.
 */
#include "library/lists/sorting.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <random>

#include "lang/engine/engine.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/dates/date_text.h"
#include "library/lists/list_functions.h"
#include "library/lists/list_pieces.h"
#include "library/strings/readings.h"
#include "platform/clock.h"

namespace rvk::library::lists {

using namespace engine;

namespace {

struct OrderWord {
  TextView word;
  SortOrder order;
};
// Matched exactly against the trimmed order word; a word missing here leaves the variable
// unchanged.
constexpr OrderWord kOrderWords[] = {
    {u"ランダム", SortOrder::kShuffle},        {u"適当", SortOrder::kShuffle},
    {u"日付順", SortOrder::kDates},            {u"小さい順", SortOrder::kAscendingNumbers},
    {u"大きい順", SortOrder::kDescendingNumbers}, {u"逆", SortOrder::kReverse},
    {u"降順", SortOrder::kReverse},            {u"名前順", SortOrder::kNames},
    {u"漢字順", SortOrder::kReadings},
};

}  // namespace

SortOrder SortOrderNamed(TextView word) {
  for (const OrderWord& entry : kOrderWords) {
    if (entry.word == word) return entry.order;
  }
  return SortOrder::kUnchanged;
}

std::vector<size_t> SortPermutation(const std::vector<Text>& keys, SortOrder order,
                                    const std::function<size_t(size_t)>& random, int currentYear) {
  std::vector<size_t> result(keys.size());
  // Starts as the identity, which kUnchanged returns as it is.
  std::iota(result.begin(), result.end(), size_t{0});
  switch (order) {
    case SortOrder::kUnchanged:
      break;
    case SortOrder::kShuffle:
      // Fisher-Yates: every permutation equally likely.
      for (size_t n = result.size(); n > 1; --n) std::swap(result[n - 1], result[random(n)]);
      break;
    case SortOrder::kReverse:
      std::reverse(result.begin(), result.end());
      break;
    case SortOrder::kNames:
    case SortOrder::kReadings:
      // Text comparison: "10" sorts before "9" because their first code units differ that way.
      std::stable_sort(result.begin(), result.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
      break;
    case SortOrder::kAscendingNumbers:
    case SortOrder::kDescendingNumbers: {
      std::vector<double> numbers(keys.size());
      // Each key is converted once, before sorting, rather than on every comparison.
      for (size_t i = 0; i < keys.size(); ++i) numbers[i] = ToNumber(keys[i]);
      if (order == SortOrder::kAscendingNumbers) {
        std::stable_sort(result.begin(), result.end(), [&](size_t a, size_t b) { return numbers[a] < numbers[b]; });
      } else {
        // Descending uses > rather than reversing the ascending result, so records with equal keys
        // still keep their original order.
        std::stable_sort(result.begin(), result.end(), [&](size_t a, size_t b) { return numbers[a] > numbers[b]; });
      }
      break;
    }
    case SortOrder::kDates: {
      // Records whose key is no date stay where they are; the dated ones are sorted into the other places.
      std::vector<int64_t> moments(keys.size());
      std::vector<size_t> places;
      for (size_t i = 0; i < keys.size(); ++i) {
        if (const std::optional<dates::DateTime> moment = dates::ParseDateTime(keys[i], currentYear)) {
          moments[i] = moment->seconds;
          places.push_back(i);
        }
      }
      std::vector<size_t> dated = places;
      std::stable_sort(dated.begin(), dated.end(), [&](size_t a, size_t b) { return moments[a] < moments[b]; });
      // Example: for keys [no date, a later date, an earlier date], places is {1, 2} and dated is
      // {2, 1}, so result becomes {0, 2, 1} and the undated record stays first.
      for (size_t k = 0; k < places.size(); ++k) result[places[k]] = dated[k];
      break;
    }
  }
  return result;
}

namespace {

// The variable and key column an operand names: 表, or 表の2列目 (key column 1, counted from 0).
struct SortTarget {
  Text name;
  // The variable's text, read once here; Sort reorders it and stores it back under name.
  Text value;
  std::optional<int32_t> keyColumn;
};

// The "の" that splits the operand is the first one whose left side is a variable, so a name may hold "の" itself;
// when none is, the first "の" splits and the missing variable is reported.
std::optional<SortTarget> ReadSortTarget(Engine& engine, TextView operand) {
  bool notFound = false;
  SortTarget target;
  // The whole operand is tried as a variable first, so an existing name containing の is never
  // split.
  target.value = engine.ReadVariable(operand, notFound, {});
  if (!notFound) {
    target.name = Text(operand);
    return target;
  }
  const size_t firstOf = operand.find(u'の');
  if (firstOf == TextView::npos) {
    engine.ReportError(6, kInformationIcon, Text(operand));
    return std::nullopt;
  }
  size_t of = firstOf;
  // Example: in 表の値の2列目, when 表 is no variable but 表の値 is, the second の splits.
  for (size_t at = firstOf; at != TextView::npos; at = operand.find(u'の', at + 1)) {
    engine.ReadVariable(reader::TrimSpaces(operand.substr(0, at)), notFound, {});
    if (!notFound) {
      of = at;
      break;
    }
  }
  target.name = reader::Trimmed(operand.substr(0, of));
  target.value = engine.ReadVariable(target.name, notFound, {});
  if (notFound) {
    engine.ReportError(6, kInformationIcon, target.name);
    return std::nullopt;
  }
  TextView column = reader::TrimSpaces(operand.substr(of + 1));
  // remove_suffix(2) drops the two code units of 列目; a bare number such as 2 is accepted too.
  if (column.ends_with(u"列目")) column.remove_suffix(2);
  int32_t number = 0;
  // The smallest int32_t is refused so that number - 1 cannot overflow.
  if (!ToInt32(engine.EvaluateNumber(column), number) || number == std::numeric_limits<int32_t>::min()) {
    engine.ReportError(10, kInformationIcon, Text(column));
    return std::nullopt;
  }
  // 0-based from here on; a written 0 becomes -1, which Sort reports as error 10.
  target.keyColumn = number - 1;
  return target;
}

// The key of a table record: item k of the line as a value ("" for a line without it).
Text RecordKey(TextView line, size_t k, bool& found) {
  // Each line is normalised separately so that its separators all become the "," SplitItems cuts
  // at.
  Text normalised(line);
  NormaliseListSeparators(normalised);
  std::vector<Text> items = SplitItems(normalised);
  // found tells Sort whether this line has the column at all.
  found = k < items.size();
  return found ? ItemValue(items[k]) : Text();
}

// 漢字順 compares the keys' readings; without a reading dictionary the order is refused and nothing changes.
bool ReadingKeys(Engine& engine, std::vector<Text>& keys) {
  for (Text& key : keys) {
    Text failure;
    std::optional<Text> reading = strings::ReadingOf(key, &failure);
    if (!reading) {
      // The first key without a reading stops the whole sort; keys already replaced are dropped,
      // as Sort returns without storing anything.
      engine.ReportError(27, kStopIcon, failure);
      return false;
    }
    key = std::move(*reading);
  }
  return true;
}

}  // namespace

void Sort(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text operand = reader::Trimmed(statement.Operand);
  // Both the variable operand and the order word are required; either one missing is error 35.
  if (operand.empty() || reader::TrimSpaces(statement.Target).empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  std::optional<SortTarget> target = ReadSortTarget(engine, operand);
  if (!target) return;
  // The order word is evaluated, so a variable holding it works, and is trimmed before the lookup.
  const SortOrder order = SortOrderNamed(reader::Trimmed(engine.EvaluatePhrase(statement.Target)));
  const TextView value = WithoutFinalLineBreak(target->value);
  // A named column always makes the value a table, even on one line; without one, any CR LF left
  // after dropping the final one makes it a table sorted by its first item.
  const bool isList = !target->keyColumn && value.find(kLineBreak) == TextView::npos;
  if (value.empty()) return;  // nothing to order, whatever column was named

  std::vector<Text> records = isList ? ListToItems(value) : SplitLines(value);
  std::vector<Text> keys;
  if (isList) {
    keys = records;
  } else {
    // With no column named, a table sorts by the first item of each line, k 0.
    const int32_t k = target->keyColumn.value_or(0);
    bool anyHasColumn = false;
    keys.reserve(records.size());
    for (const Text& line : records) {
      bool found = false;
      keys.push_back(k < 0 ? Text() : RecordKey(line, static_cast<size_t>(k), found));
      anyHasColumn = anyHasColumn || found;
    }
    // The column must exist in at least one line; lines without it get an empty key and still take
    // part in the sort.
    if (k < 0 || !anyHasColumn) {
      // k + 1 reports the column as written: 0列目 reports 0.
      engine.ReportError(10, kInformationIcon, NumberText(static_cast<double>(k) + 1));
      return;
    }
  }
  // Checked after the column, so an unknown order word with a bad column still reports error 10.
  if (order == SortOrder::kUnchanged) return;
  if (order == SortOrder::kReadings && !ReadingKeys(engine, keys)) return;

  const auto random = [&engine](size_t n) {
    // n is at least 2 here, since SortPermutation calls random only while n > 1, so the range 0 to
    // n - 1 is never empty.
    return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(engine.Random()));
  };
  // Used only by kDates, to complete date keys written without a year.
  const int currentYear = platform::ToLocalTime(engine.clock().Now()).year;
  const std::vector<size_t> permutation = SortPermutation(keys, order, random, currentYear);
  std::vector<Text> sorted;
  sorted.reserve(records.size());
  // Records are moved, not copied; the permutation names each index exactly once, so no record is
  // moved twice.
  for (size_t index : permutation) sorted.push_back(std::move(records[index]));
  // The trailing CR LF dropped at the start is not restored when a table is joined again.
  engine.StoreVariable(target->name, isList ? ItemsToList(sorted, u",") : JoinPieces(sorted, kLineBreak));
}

}  // namespace rvk::library::lists
