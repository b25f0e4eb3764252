/*
 * Decides whether a position of a text lies inside a balanced bracket pair, and builds searches on
 * that test. IsInsideBrackets scans the whole text once per pair to answer one position.
 * InsideBracketsMap answers every position with two passes per pair. InsideTest picks between the
 * two during one search, so FindFirstOutside and FindLastOutside can skip bracketed occurrences of
 * a needle cheaply. The trimming helpers strip half-width spaces only.
 */
#include "lang/reader/brackets.h"

#include <algorithm>

namespace rvk::reader {

bool IsInsideBrackets(TextView text, size_t index, const BracketPairs& pairs) {
  // An index past the end is never inside. Counts include the index itself. For "a（b）c" with
  // kCommentPairs, index 1 (the "（") has 1 open and 0 close, so it is inside. Index 3 (the "）")
  // has 1 and 1, so it is not.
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
    // A pair that never occurs, or is unbalanced over the whole text, is skipped and cannot make
    // anything inside; later pairs are still tested.
    if (openTotal == 0 || openTotal != closeTotal) continue;
    if (openBefore != closeBefore) return true;
  }
  return false;
}

std::vector<bool> InsideBracketsMap(TextView text, const BracketPairs& pairs) {
  std::vector<bool> inside(text.size(), false);
  for (size_t k = 0; k < pairs.open.size(); ++k) {
    const char16_t open = pairs.open[k];
    const char16_t close = pairs.close[k];
    size_t openTotal = 0, closeTotal = 0;
    for (const char16_t c : text) {
      if (c == open) {
        ++openTotal;
      } else if (c == close) {
        ++closeTotal;
      }
    }
    if (openTotal == 0 || openTotal != closeTotal) continue;
    size_t opened = 0, closed = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == open) {
        ++opened;
      } else if (text[i] == close) {
        ++closed;
      }
      // Same rule as IsInsideBrackets, using running counts. A position set by one pair stays set
      // while the remaining pairs are scanned.
      if (opened != closed) inside[i] = true;
    }
  }
  return inside;
}

namespace {

// Answers IsInsideBrackets for positions of one text: the first question is asked directly, and a text that gets
// more questions is mapped once, so a search past many bracketed matches stays linear.
class InsideTest {
 public:
  InsideTest(TextView text, const BracketPairs& pairs) : text_(text), pairs_(pairs) {}
  bool operator()(size_t at) {
    // Only the first call scans directly. The map is built on the second call and reused after
    // that; the size check guards positions beyond it.
    if (++asked_ == 1) return IsInsideBrackets(text_, at, pairs_);
    if (map_.empty()) map_ = InsideBracketsMap(text_, pairs_);
    return at < map_.size() && map_[at];
  }

 private:
  TextView text_;
  const BracketPairs& pairs_;
  int asked_ = 0;
  std::vector<bool> map_;
};

}  // namespace

size_t FindFirstOutside(TextView text, TextView needle, const BracketPairs& pairs, size_t from) {
  InsideTest isInside(text, pairs);
  // Restarting at at + 1 also tries occurrences that overlap the rejected one.
  for (size_t at = text.find(needle, from); at != TextView::npos; at = text.find(needle, at + 1)) {
    if (!isInside(at)) return at;
  }
  return TextView::npos;
}

size_t FindLastOutside(TextView text, TextView needle, const BracketPairs& pairs) {
  // An empty needle, or one longer than the text, finds nothing.
  if (needle.empty() || needle.size() > text.size()) return TextView::npos;
  InsideTest isInside(text, pairs);
  size_t at = text.rfind(needle);
  while (at != TextView::npos) {
    if (!isInside(at)) return at;
    // Stops at 0, because at - 1 would wrap the unsigned index.
    if (at == 0) break;
    at = text.rfind(needle, at - 1);
  }
  return TextView::npos;
}

TextView TrimSpaces(TextView text) {
  const size_t first = text.find_first_not_of(u' ');
  // Empty or all-space text yields an empty view. For "  ab ", first is 2 and last is 3, giving
  // "ab". Full-width spaces are kept.
  if (first == TextView::npos) return {};
  const size_t last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

// Copies the trimmed view into an owned Text.
Text Trimmed(TextView text) { return Text(TrimSpaces(text)); }

}  // namespace rvk::reader
