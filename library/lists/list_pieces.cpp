/*
 * Cuts texts at a fixed separator and joins pieces back, and collects a column's items through
 * ForEachColumnItem. Cut turns an empty text into no pieces but keeps empty pieces anywhere else,
 * so "a,,b" gives three items and "a," gives two.
 */
#include "library/lists/list_pieces.h"

#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"

namespace rvk::library::lists {

namespace {

std::vector<Text> Cut(TextView text, TextView separator) {
  std::vector<Text> pieces;
  if (text.empty()) return pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    pieces.emplace_back(text.substr(start, end == TextView::npos ? TextView::npos : end - start));
    if (end == TextView::npos) break;
    start = end + separator.size();
  }
  return pieces;
}

}  // namespace

std::vector<Text> SplitItems(TextView line) { return Cut(line, u","); }

std::vector<Text> SplitRows(TextView text) { return Cut(text, kLineBreak); }

Text JoinPieces(const std::vector<Text>& pieces, TextView separator) {
  Text joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) joined += separator;
    joined += pieces[i];
  }
  return joined;
}

TextView WithoutFinalLineBreak(TextView text) {
  // Only one CR LF is removed: a text ending in two keeps one, which leaves a final empty line.
  if (text.ends_with(kLineBreak)) text.remove_suffix(kLineBreak.size());
  return text;
}

std::vector<Text> ColumnItems(TextView text, int column) {
  std::vector<Text> items;
  ForEachColumnItem(text, column, [&](TextView item) { items.emplace_back(item); });
  return items;
}

// The numeric test comes first, so numeric items keep their exact text instead of being unescaped.
Text ItemValue(TextView item) { return engine::IsNumericText(item) ? Text(item) : engine::UnescapeItem(item); }

}  // namespace rvk::library::lists
