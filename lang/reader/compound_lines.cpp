#include "lang/reader/compound_lines.h"

#include <array>

#include "lang/reader/brackets.h"

namespace rvk::reader {

namespace {

constexpr size_t kPairs = 4;
static_assert(kParticlePairs.open.size() == kPairs);

// Bracket counts over a prefix of the line, moved only towards the start: the chain of splits is found in one
// backward pass, so every character is counted in and out once.
class PrefixCounts {
 public:
  explicit PrefixCounts(TextView line) : line_(line), end_(line.size()) {
    for (char16_t c : line) Count(c, 1);
  }

  // Counts over [0, end); `end` never grows.
  void RetreatTo(size_t end) {
    while (end_ > end) Count(line_[--end_], -1);
  }

  // The pairs the reader's bracket test uses for the text [0, end): those balanced over it.
  std::array<bool, kPairs> BalancedPairs(size_t end) {
    RetreatTo(end);
    std::array<bool, kPairs> balanced{};
    for (size_t k = 0; k < kPairs; ++k) balanced[k] = opens_[k] > 0 && opens_[k] == closes_[k];
    return balanced;
  }

  // Whether position `at` is inside one of the balanced pairs (counting up to and including it).
  bool Inside(size_t at, const std::array<bool, kPairs>& balanced) {
    RetreatTo(at + 1);
    for (size_t k = 0; k < kPairs; ++k) {
      if (balanced[k] && opens_[k] != closes_[k]) return true;
    }
    return false;
  }

 private:
  void Count(char16_t c, long step) {
    for (size_t k = 0; k < kPairs; ++k) {
      if (c == kParticlePairs.open[k]) {
        opens_[k] += step;
      } else if (c == kParticlePairs.close[k]) {
        closes_[k] += step;
      }
    }
  }

  TextView line_;
  size_t end_;
  std::array<long, kPairs> opens_{};
  std::array<long, kPairs> closes_{};
};

bool StartsWith(TextView text, TextView head) { return text.substr(0, head.size()) == head; }

// A left part read as a line of its own is a compound line only when no earlier test of the classification claims
// it: a procedure header, 終わり, a label or a もし line keeps its "。".
bool MayBeCompound(TextView line) {
  if (line.empty()) return false;
  if (StartsWith(line, u"手順は　") || line == u"終わり" || line.back() == u'：') return false;
  return !StartsWith(line, u"もし　") && !StartsWith(line, u"もし ") && !StartsWith(line, u"もし、");
}

}  // namespace

std::vector<CompoundPart> CompoundParts(TextView line) {
  PrefixCounts counts(line);
  const size_t nara = line.find(u"なら");
  std::vector<TextView> rights;
  std::vector<CompoundPart> parts;
  size_t begin = 0;
  size_t end = line.size();
  for (bool outermost = true;; outermost = false) {
    const TextView level = line.substr(begin, end - begin);
    if (!outermost && !MayBeCompound(level)) {
      parts.push_back({level, false, false});
      break;
    }
    const std::array<bool, kPairs> balanced = counts.BalancedPairs(end);
    size_t split = TextView::npos;
    for (size_t i = end; i-- > begin;) {
      if (line[i] == u'。' && !counts.Inside(i, balanced)) {
        split = i;
        break;
      }
    }
    if (split == TextView::npos) {
      parts.push_back({level, false, false});
      break;
    }
    // A left part holding なら is a conditional's line form: nothing of this level runs.
    if (nara != TextView::npos && nara + 2 <= split) break;
    rights.push_back(line.substr(split + 1, end - split - 1));
    // The left part as a run-time line sees it: without the half-width spaces around it.
    end = split;
    while (begin < end && line[begin] == u' ') ++begin;
    while (end > begin && line[end - 1] == u' ') --end;
  }
  for (auto right = rights.rbegin(); right != rights.rend(); ++right) {
    parts.push_back({*right, true, right->find(u'。') != TextView::npos});
  }
  return parts;
}

}  // namespace rvk::reader
