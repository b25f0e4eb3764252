/*
 * Implements the searching functions over one column's items, which come from ColumnItems or, for
 * 配列検索 on a plain variable, straight from the variable's text through ForEachColumnItem. Matches
 * and FindItems compare stored, escaped items with the escaped search text, and PositionList turns
 * the 1-based positions into the answer text. 配列判別 instead sets the engine's Answer to each item's
 * value and evaluates a condition against it. The copying path of 配列検索 and the loop of 配列判別 report
 * progress and end with a failure when the reporter asks to stop.
 */
#include "library/lists/searching.h"

#include <algorithm>

#include "lang/engine/conditions.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/lists/list_arguments.h"
#include "library/lists/list_functions.h"
#include "library/lists/list_pieces.h"
#include "library/settings/progress.h"

namespace rvk::library::lists {

using namespace engine;

namespace {

void ReportOrStop(settings::ProgressReporter* progress, size_t index, size_t count) {
  if (progress && !progress->ReportProgress(static_cast<int64_t>(index), static_cast<int64_t>(count))) {
    // A false answer from the reporter is taken as a stop request; the failure unwinds out of the
    // handler, so no result is set.
    throw RuntimeFailure{u"stopped"};
  }
}

}  // namespace

bool Matches(TextView storedItem, TextView escapedSearch, Match match) {
  switch (match) {
    case Match::kContains:
      return storedItem.find(escapedSearch) != TextView::npos;
    case Match::kEquals:
      return storedItem == escapedSearch;
    case Match::kNotContains:
      return storedItem.find(escapedSearch) == TextView::npos;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

std::vector<size_t> FindItems(const std::vector<Text>& items, TextView search, Match match,
                              settings::ProgressReporter* progress) {
  // Escaping the search once, outside the loop, lets every stored item be compared without
  // unescaping it.
  const Text escaped = EscapeItem(search);
  std::vector<size_t> positions;
  for (size_t i = 0; i < items.size(); ++i) {
    // Positions are 1-based: a match on the first item answers 1.
    if (Matches(items[i], escaped, match)) positions.push_back(i + 1);
    ReportOrStop(progress, i + 1, items.size());
  }
  return positions;
}

Text PositionList(const std::vector<size_t>& positions) {
  Text list;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (i > 0) list += u',';
    list += NumberText(static_cast<double>(positions[i]));
  }
  return list;
}

void ArraySearch(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 4);
  // A list variable is searched in place when the other arguments cannot change it and no progress procedure
  // can run during the search.
  settings::ProgressReporter progress(engine);
  // On the in-place path slot 0 is never evaluated, and the variable's text is viewed only after
  // the other slots have been evaluated below.
  const bool inPlace = !progress.On() && engine.PlainVariable(slots[0]) &&
                       std::all_of(slots.begin() + 1, slots.end(), [&](const Text& slot) { return engine.ReadsOnly(slot); });
  const Text text = inPlace ? Text() : engine.EvaluatePhrase(slots[0]);
  const Text search = engine.EvaluatePhrase(slots[1]);
  // A 16-bit column, whereas 配列取り出し accepts 32-bit columns.
  const int32_t column = ColumnArgument(engine, slots[2], 16);
  // Any fourth argument other than 完全一致 after trimming, including an empty one, searches by
  // containment.
  const Match match = reader::TrimSpaces(engine.EvaluatePhrase(slots[3])) == u"完全一致" ? Match::kEquals : Match::kContains;
  if (!inPlace) {
    result = PositionList(FindItems(ColumnItems(text, column), search, match, &progress));
    return;
  }
  const Text escaped = EscapeItem(search);
  std::vector<size_t> positions;
  size_t position = 0;
  // The variable is looked up again rather than kept from the test above; items arrive as views
  // into its text and are counted 1-based, as FindItems counts them.
  ForEachColumnItem(engine.PlainVariable(slots[0])->text(), column, [&](TextView item) {
    ++position;
    if (Matches(item, escaped, match)) positions.push_back(position);
  });
  result = PositionList(positions);
}

void ArrayExtract(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 4);
  const Text text = engine.EvaluatePhrase(slots[0]);
  const Text search = engine.EvaluatePhrase(slots[1]);
  const int32_t column = ColumnArgument(engine, slots[2], 32);
  // Only a fourth argument starting with 一致しない inverts the match. FindItems gets no reporter here,
  // so this search reports no progress.
  const bool invert = reader::TrimSpaces(engine.EvaluatePhrase(slots[3])).starts_with(u"一致しない");
  const std::vector<Text> items = ColumnItems(text, column);
  std::vector<Text> picked;
  for (size_t position : FindItems(items, search, invert ? Match::kNotContains : Match::kContains)) {
    // Positions are 1-based, hence the -1; picked items are unescaped values, which ItemsToList
    // turns back into a list.
    picked.push_back(ItemValue(items[position - 1]));
  }
  result = ItemsToList(picked, u",");
}

void ColumnExtract(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text text = engine.EvaluatePhrase(slots[0]);
  const int32_t column = ColumnArgument(engine, slots[1], 16);
  // Unlike 配列取り出し, the items are joined as stored, without being unescaped and listed again.
  result = JoinPieces(ColumnItems(text, column), u",");
}

void ArrayJudge(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 3);
  const Text text = engine.EvaluatePhrase(slots[0]);
  // The condition is taken raw and unevaluated, with one 「」 pair removed; it is evaluated once per
  // item below.
  const Text condition = Unquoted(slots[1]);
  const int32_t column = ColumnArgument(engine, slots[2], 16);
  // The column is read before this check, so a bad column fails even when the condition is empty.
  if (condition.empty()) {
    engine.ReportError(34, kWarningIcon);
    return;
  }
  const std::vector<Text> items = ColumnItems(text, column);
  settings::ProgressReporter progress(engine);
  std::vector<size_t> positions;
  for (size_t i = 0; i < items.size(); ++i) {
    // Each evaluation of the condition sees Answer holding the current item's value.
    engine.Answer = ItemValue(items[i]);
    if (EvaluateConditionGroup(engine, condition, kFindOperator, false)) positions.push_back(i + 1);
    ReportOrStop(&progress, i + 1, items.size());
  }
  result = PositionList(positions);
}

}  // namespace rvk::library::lists
