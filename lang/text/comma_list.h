// The comma-separated name lists of the registration tables (names, readings, particles).
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk {

// "a,b,c" → {a, b, c}; an empty text has no items; items are kept as written (no trimming).
inline std::vector<Text> SplitAtCommas(TextView text) {
  std::vector<Text> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (size_t comma = text.find(u','); comma != TextView::npos; comma = text.find(u',', start)) {
    parts.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

}  // namespace rvk
