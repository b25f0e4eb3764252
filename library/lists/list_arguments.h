// Reading the arguments of the list functions: argument slots, column numbers, position phrases.
#pragma once

#include <cstdint>
#include <vector>

#include "lang/engine/engine.h"

namespace rvk::library::lists {

// The comma-separated argument text a function handler receives, unevaluated, with at least `count` slots
// (missing ones empty).
std::vector<Text> ArgumentSlots(const Text& argument, size_t count);

// A column argument: evaluated and rounded (halves to even) to a whole number of `bits` (16 or 32) bits; a value
// outside that range is an overflow failure, as in the language's integer conversions. A negative column is
// reported as error 10 and ends the function.
int32_t ColumnArgument(engine::Engine& engine, TextView phrase, int bits);

// What a position phrase addresses: "N行目" a line, "N列目" a column, anything else an item of a list.
enum class PositionKind { kItem, kLine, kColumn };
struct Position {
  PositionKind kind = PositionKind::kItem;
  int64_t number = 0;  // as written (1-based), rounded to a whole number
};
// The number before the suffix is evaluated; a phrase without a suffix is evaluated whole and its value may carry
// one ("2行目" in quotes, or a variable holding it).
Position ReadPosition(engine::Engine& engine, TextView phrase);

// A raw phrase without one enclosing 「」 pair (only when the first 「 closes at the very end).
Text Unquoted(TextView phrase);

}  // namespace rvk::library::lists
