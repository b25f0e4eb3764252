#include "lang/reader/brackets.h"

#include <algorithm>

namespace rvk::reader {

bool IsInsideBrackets(TextView text, size_t index, const BracketPairs& pairs) {
  if (index >= text.size()) return false;
  for (size_t k = 0; k < pairs.open.size(); ++k) {
    const char16_t open = pairs.open[k];
    const char16_t close = pairs.close[k];
    size_t openTotal = 0, closeTotal = 0, openBefore = 0, closeBefore = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == open) {
        ++openTotal;
        if (i <= index) ++openBefore;
      } else if (text[i] == close) {
        ++closeTotal;
        if (i <= index) ++closeBefore;
      }
    }
    if (openTotal == 0 || openTotal != closeTotal) continue;
    if (openBefore != closeBefore) return true;
  }
  return false;
}

size_t FindFirstOutside(TextView text, TextView needle, const BracketPairs& pairs, size_t from) {
  for (size_t at = text.find(needle, from); at != TextView::npos; at = text.find(needle, at + 1)) {
    if (!IsInsideBrackets(text, at, pairs)) return at;
  }
  return TextView::npos;
}

size_t FindLastOutside(TextView text, TextView needle, const BracketPairs& pairs) {
  if (needle.empty() || needle.size() > text.size()) return TextView::npos;
  size_t at = text.rfind(needle);
  while (at != TextView::npos) {
    if (!IsInsideBrackets(text, at, pairs)) return at;
    if (at == 0) break;
    at = text.rfind(needle, at - 1);
  }
  return TextView::npos;
}

TextView TrimSpaces(TextView text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == TextView::npos) return {};
  const size_t last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

Text Trimmed(TextView text) { return Text(TrimSpaces(text)); }

}  // namespace rvk::reader
