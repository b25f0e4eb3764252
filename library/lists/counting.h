// 配列数: how many items, lines or columns a list or table text has.
#pragma once

#include <cstdint>

#include "lang/engine/indexed_text.h"
#include "lang/text/text.h"

namespace rvk::library::lists {

// Direction "行" counts lines, "列" the commas of the whole text plus one, anything else every item of the table
// (commas plus line breaks plus one). An empty text (after one trailing CR LF is dropped) has 0.
int64_t CountItems(TextView text, TextView direction);
// The same, from a text's index.
int64_t CountItems(engine::IndexedText& text, TextView direction);

}  // namespace rvk::library::lists
