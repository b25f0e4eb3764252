// 配列削除, 配列挿入 and 配列処理: changing items, lines or columns of a list or table text.
#pragma once

#include <cstdint>

#include "lang/text/text.h"
#include "library/lists/list_arguments.h"

namespace rvk::library::lists {

// The changed text, or, when the position addresses nothing, the error to report (9 for a line, 10 for an item
// or a column) with its number, and the text unchanged: a bad position never costs the program its data.
struct EditResult {
  Text text;
  int error = 0;
  int64_t errorNumber = 0;
};

// Removes item n, line n, or item n of every line that has one.
EditResult DeleteAt(TextView text, Position position);

// Puts the value before piece n (after the last one when n is beyond it). For a column, the value is a list whose
// i-th item goes into line i, lines being added when there are more values than lines and short lines being
// padded with empty items.
EditResult InsertAt(TextView text, Position position, TextView value);

}  // namespace rvk::library::lists
