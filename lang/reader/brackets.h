// The bracket test the reader, the interpreter and the evaluator share, and searches built on it.
//
// A position is inside a pair of brackets when the pair is balanced over the whole text and the counts of its
// opening and closing characters up to and including the position differ. A pair that is unbalanced anywhere in
// the text never makes a position inside, so one stray bracket cannot swallow the rest of a line.
#pragma once

#include <cstddef>
#include <vector>

#include "lang/text/text.h"

namespace rvk::reader {

struct BracketPairs {
  TextView open;   // opening characters, one per pair
  TextView close;  // the matching closing characters, same order
};

inline constexpr BracketPairs kCommentPairs{u"（「", u"）」"};             // comments and commas
inline constexpr BracketPairs kParticlePairs{u"（(［「", u"）)］」"};     // particles, "。" and assignments
inline constexpr BracketPairs kQuotePairs{u"「", u"」"};                 // counting parentheses

// `index` is 0-based (the language's position index + 1).
bool IsInsideBrackets(TextView text, size_t index, const BracketPairs& pairs);
// IsInsideBrackets for every position of `text` at once, in one pass per pair.
std::vector<bool> InsideBracketsMap(TextView text, const BracketPairs& pairs);

// First / last occurrence of `needle` that is not inside the pairs, searching on past occurrences that are.
// Returns TextView::npos when there is none.
size_t FindFirstOutside(TextView text, TextView needle, const BracketPairs& pairs, size_t from = 0);
size_t FindLastOutside(TextView text, TextView needle, const BracketPairs& pairs);

// Removes leading and trailing half-width spaces, as the reader trims.
TextView TrimSpaces(TextView text);
Text Trimmed(TextView text);

}  // namespace rvk::reader
