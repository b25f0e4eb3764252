/*
 * Edits list texts by position. DeleteAt and InsertAt work on items, lines or columns and return
 * an EditResult; on a bad position that is the text unchanged with an error number and the
 * position, which ArrayDelete and ArrayInsert report before still returning that text.
 * ArrayProcess evaluates a phrase once for each addressed item, checking the text limit as it
 * goes, and can be stopped through progress reporting.
 */
#include "library/lists/editing.h"

#include <algorithm>

#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/engine/text_limit.h"
#include "library/lists/list_functions.h"
#include "library/lists/list_pieces.h"
#include "library/settings/progress.h"

namespace rvk::library::lists {

using namespace engine;

namespace {

Text Normalised(TextView text) {
  Text normalised(text);
  NormaliseListSeparators(normalised);
  return normalised;
}

EditResult Failed(TextView text, int error, int64_t number) { return {Text(text), error, number}; }

// Line positions report error 9, item and column positions 10.
int ErrorFor(PositionKind kind) { return kind == PositionKind::kLine ? 9 : 10; }

void Report(Engine& engine, const EditResult& edit) {
  engine.ReportError(edit.error, kInformationIcon, NumberText(static_cast<double>(edit.errorNumber)));
}

}  // namespace

EditResult DeleteAt(TextView text, Position position) {
  const int64_t n = position.number;
  if (position.kind == PositionKind::kColumn) {
    if (n < 1) return Failed(text, 10, n);
    std::vector<Text> lines = SplitRows(Normalised(text));
    for (Text& line : lines) {
      std::vector<Text> items = SplitItems(line);
      // Deleting a column fails only below 1: lines with fewer items stay as they are, so deleting
      // column 2 of "a,b" and "c" leaves "a" and "c".
      if (static_cast<size_t>(n) > items.size()) continue;
      items.erase(items.begin() + (n - 1));
      line = JoinPieces(items, u",");
    }
    return {JoinPieces(lines, kLineBreak)};
  }
  const bool lines = position.kind == PositionKind::kLine;
  std::vector<Text> pieces = lines ? SplitRows(text) : SplitItems(Normalised(text));
  // Lines are split from the text as given, items only after its separators are normalised.
  if (n < 1 || static_cast<size_t>(n) > pieces.size()) return Failed(text, ErrorFor(position.kind), n);
  pieces.erase(pieces.begin() + (n - 1));
  return {JoinPieces(pieces, lines ? kLineBreak : TextView(u","))};
}

EditResult InsertAt(TextView text, Position position, TextView value) {
  const int64_t n = position.number;
  if (position.kind == PositionKind::kColumn) {
    if (n < 1) return Failed(text, 10, n);
    const size_t c = static_cast<size_t>(n - 1);
    std::vector<Text> lines = SplitRows(Normalised(text));
    // The value's items go down the column one per line; lines are added when the value has more
    // items than the text has lines.
    const std::vector<Text> values = SplitItems(Normalised(value));
    lines.resize(std::max(lines.size(), values.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
      const Text cell = i < values.size() ? values[i] : Text();
      std::vector<Text> items = SplitItems(lines[i]);
      if (c < items.size()) {
        items.insert(items.begin() + c, cell);
      } else {
        items.resize(c + 1);
        items[c] = cell;
      }
      lines[i] = JoinPieces(items, u",");
    }
    return {JoinPieces(lines, kLineBreak)};
  }
  // An empty text becomes the value, whatever the position and before it is checked.
  if (text.empty()) return {Text(value)};
  const bool lines = position.kind == PositionKind::kLine;
  if (n < 1) return Failed(text, ErrorFor(position.kind), n);
  std::vector<Text> pieces = lines ? SplitRows(text) : SplitItems(Normalised(text));
  // A position past the end appends: inserting "c" at item 5 of "a,b" gives "a,b,c".
  pieces.insert(pieces.begin() + std::min(static_cast<size_t>(n - 1), pieces.size()), Text(value));
  return {JoinPieces(pieces, lines ? kLineBreak : TextView(u","))};
}

void ArrayDelete(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text text = engine.EvaluatePhrase(slots[0]);
  const EditResult edit = DeleteAt(text, ReadPosition(engine, slots[1]));
  if (edit.error) Report(engine, edit);
  result = edit.text;
}

void ArrayInsert(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 3);
  const Text text = engine.EvaluatePhrase(slots[0]);
  const Position position = ReadPosition(engine, slots[1]);
  const EditResult edit = InsertAt(text, position, engine.EvaluatePhrase(slots[2]));
  if (edit.error) Report(engine, edit);
  result = edit.text;
}

void ArrayProcess(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 3);
  const Text text = engine.EvaluatePhrase(slots[0]);
  const Position where = ReadPosition(engine, slots[1]);
  // The phrase is kept unevaluated here and evaluated once per item below, after engine.Answer is
  // set for that item.
  const Text phrase = Unquoted(slots[2]);
  if (phrase.empty()) {
    engine.ReportError(34, kWarningIcon);
    result = text;
    return;
  }
  std::vector<std::vector<Text>> table;
  for (const Text& line : SplitRows(Normalised(text))) table.push_back(SplitItems(line));

  // The items addressed, as (line, item) pairs, so progress can count them before the work starts.
  std::vector<std::pair<size_t, size_t>> cells;
  const int64_t n = where.number;
  if (where.kind == PositionKind::kLine) {
    if (n < 1 || static_cast<size_t>(n) > table.size()) {
      engine.ReportError(9, kInformationIcon, NumberText(static_cast<double>(n)));
      result = text;
      return;
    }
    for (size_t k = 0; k < table[n - 1].size(); ++k) cells.emplace_back(n - 1, k);
  } else if (where.kind == PositionKind::kColumn) {
    if (n < 1) {
      engine.ReportError(10, kInformationIcon, NumberText(static_cast<double>(n)));
      result = text;
      return;
    }
    for (size_t r = 0; r < table.size(); ++r) {
      // In column mode, rows too short for the column are skipped, not reported.
      if (static_cast<size_t>(n) <= table[r].size()) cells.emplace_back(r, n - 1);
    }
  } else {
    for (size_t r = 0; r < table.size(); ++r) {
      for (size_t k = 0; k < table[r].size(); ++k) cells.emplace_back(r, k);
    }
  }

  settings::ProgressReporter progress(engine);
  // Each item may grow up to the limit, so the whole table is measured as it changes.
  size_t total = text.size();
  for (size_t i = 0; i < cells.size(); ++i) {
    Text& item = table[cells[i].first][cells[i].second];
    engine.Answer = ItemValue(item);
    // The phrase's result is escaped again, so a comma in it stays inside the item.
    Text changed = EscapeItem(engine.EvaluatePhrase(phrase));
    // Measured as the table without the old item plus the new one: a 10-character text whose "ab"
    // becomes "abcd" counts 12; min keeps the subtraction from wrapping below zero.
    if (!TextFits(engine, total - std::min(total, item.size()), changed.size(), u"配列処理")) return;
    total = total - std::min(total, item.size()) + changed.size();
    item = std::move(changed);
    // A false from progress reporting ends the whole run by throwing.
    if (!progress.ReportProgress(static_cast<int64_t>(i + 1), static_cast<int64_t>(cells.size()))) {
      throw RuntimeFailure{u"stopped"};
    }
  }
  std::vector<Text> lines;
  lines.reserve(table.size());
  for (const std::vector<Text>& items : table) lines.push_back(JoinPieces(items, u","));
  result = JoinPieces(lines, kLineBreak);
}

}  // namespace rvk::library::lists
