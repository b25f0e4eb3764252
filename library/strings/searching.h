// Searching texts and counting in them. Positions are 1-based as the language counts them; 0 means not found.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lang/text/text.h"

namespace rvk::library::strings {

// The position of the first occurrence of `search` that starts at or after `start` (1 or more); 0 when there is
// none or `search` is empty.
size_t FindFrom(TextView text, TextView search, size_t start);
// The position of the last occurrence of `search` that ends at or before `end` (0 for the end of the text); 0 when
// there is none or `search` is empty.
size_t FindLastBefore(TextView text, TextView search, size_t end);
// How many times `separator` occurs, without overlaps; 0 for an empty text or separator.
size_t CountOccurrences(TextView text, TextView separator);
// The number of CR LF plus one.
size_t CountLines(TextView text);
// The length in the system code page (CP932), where full-width characters take two bytes.
size_t CountBytes(TextView text);

}  // namespace rvk::library::strings
