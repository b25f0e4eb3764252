// 配列検索, 配列取り出し, 列取り出し and 配列判別: finding and picking items of one column.
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::library::settings {
class ProgressReporter;
}

namespace rvk::library::lists {

// Items are compared as stored, so the search text is escaped the same way before it is looked for.
enum class Match {
  kContains,     // the item contains the search text
  kEquals,       // the item is the search text
  kNotContains,  // the item does not contain it
};
bool Matches(TextView storedItem, TextView escapedSearch, Match match);

// The 1-based positions of the matching items. Reports progress when given a reporter; a stop request ends the
// search with a failure.
std::vector<size_t> FindItems(const std::vector<Text>& items, TextView search, Match match,
                              settings::ProgressReporter* progress = nullptr);

// Positions as the functions answer them: "2,5".
Text PositionList(const std::vector<size_t>& positions);

}  // namespace rvk::library::lists
