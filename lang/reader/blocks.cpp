#include "lang/reader/blocks.h"

#include <limits>
#include <utility>
#include <vector>

namespace rvk::reader {

namespace {

constexpr TextView kBlockEnd = u"もし終わり";

}  // namespace

bool IsBlockHeader(TextView text) {
  return text.starts_with(u"もし") && text.ends_with(u"なら") && text != kBlockEnd;
}

bool AnalyseBlocks(engine::ProgramUnit& unit, const MissingBlockEndReport& report) {
  const size_t count = unit.Statements.size();
  unit.Depth.assign(count, 0);
  unit.InBlock.assign(count, false);

  // Headers and ends pair like brackets. The pairs are collected first and the depths filled afterwards from a
  // running count, so deep nesting costs neither stack nor time per level.
  std::vector<size_t> open;
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < count; ++i) {
    const TextView text = unit.Statements[i].Text;
    if (IsBlockHeader(text)) {
      open.push_back(i);
    } else if (text == kBlockEnd && !open.empty()) {
      pairs.emplace_back(open.back(), i);
      open.pop_back();
    }
    // An end outside every block is left alone.
  }

  // A block covers the lines after its header up to and including its end.
  std::vector<int> change(count + 1, 0);
  for (const auto& [header, end] : pairs) {
    ++change[header + 1];
    --change[end + 1];
  }
  int depth = 0;
  for (size_t i = 0; i < count; ++i) {
    depth += change[i];
    unit.Depth[i] = static_cast<int16_t>(std::min(depth, static_cast<int>(std::numeric_limits<int16_t>::max())));
    unit.InBlock[i] = depth > 0;
  }

  if (open.empty()) return true;
  // The innermost header still open at the end is the one whose search for its end ran out first.
  if (report) report(static_cast<int>(open.back()) + 1);
  return false;
}

}  // namespace rvk::reader
