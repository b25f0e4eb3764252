// The order in which the statements of a compound line (statements joined by "。") run.
//
// A compound line is defined recursively: it splits at its last "。" outside brackets, its left part runs first
// (a compound line again when it still holds such a "。") and then its right part; a left part holding "なら"
// runs nothing of that level. Bracket pairs count as brackets only where they balance over the text being split,
// so each left part is searched under its own balance. Followed literally, a line of n statements nests n levels
// deep and copies its left parts n times; here the whole chain of splits is found in one backward pass instead,
// and the line runs as a flat sequence of parts.
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::reader {

struct CompoundPart {
  TextView text;
  // A right part runs only when the parts before it left no stop or leave request behind; the innermost left part
  // runs first without that check.
  bool rightPart = false;
  // A right part that holds a "。" is split again the same way (its own balance may leave that "。" outside
  // brackets); every other part runs as one line (classified first).
  bool splitAgain = false;
};

// The parts of `line` in the order they run. `line` must outlive the views.
std::vector<CompoundPart> CompoundParts(TextView line);

}  // namespace rvk::reader
