// Cutting texts into parts: left, right and middle pieces, pieces between markers, list items and lines, blanks at
// the ends, and a text cut into a list and joined back. Positions are 1-based as the language counts them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lang/text/text.h"

namespace rvk::library::strings {

// The first / last `count` characters; the whole text when it is shorter.
Text LeftPart(TextView text, size_t count);
Text RightPart(TextView text, size_t count);
// `length` characters from `start` (1 or more); Text::npos for everything from `start`. A start past the end gives
// "".
Text MiddlePart(TextView text, size_t start, size_t length);
// The text without its last `count` characters; "" when it has no more than that.
Text WithoutLast(TextView text, size_t count);

// 取り出せ: the text after the n-th occurrence of `startMarker` (occurrences may overlap) up to the next
// `endMarker`; "" when either is not found. An empty end marker gives the one character after the start marker.
Text ExtractBetween(TextView text, int32_t n, TextView startMarker, TextView endMarker);

// Item n (1-based) of a list cut at the separators ",", "、" and "，" that are not inside （ ） or 「 」, as written
// (not unescaped); "" for n below 1 or past the last item.
Text ListItem(TextView list, int32_t n);
// Line n (1-based) of a text cut at CR LF; "" when there is no such line.
Text LineOf(TextView text, int32_t n);

// Blanks (half-width and full-width spaces) removed at both ends, at the start, at the end.
Text TrimBothEnds(TextView text);
Text TrimStart(TextView text);
Text TrimEnd(TextView text);

// 区切れ: the pieces of `text` between the separators, each escaped as a list item, joined with ",".
Text SplitToList(TextView text, TextView separator);
// 繋げろ: the items of a list (unescaped) joined with `separator`.
Text JoinList(TextView list, TextView separator);

}  // namespace rvk::library::strings
