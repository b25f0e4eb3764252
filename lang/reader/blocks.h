// The block analysis: pairs every multi-line "もし" block of a unit with its "もし終わり" and records how deeply
// each statement is nested, so that the block runner can tell the lines of its own block from inner ones.
#pragma once

#include <functional>

#include "lang/engine/program.h"

namespace rvk::reader {

// Receives the 1-based line of a block header whose "もし終わり" is missing (error 24).
using MissingBlockEndReport = std::function<void(int line)>;

// Sizes Depth and InBlock to the unit's statements and fills them: Depth counts the matched blocks around a
// statement (its header outside, its "もし終わり" inside), InBlock is set inside any matched block. A header
// without its end is reported once and ends the analysis; the blocks paired so far keep their marks. Returns
// false after such a report.
bool AnalyseBlocks(engine::ProgramUnit& unit, const MissingBlockEndReport& report);

// A line that opens a block: it begins with "もし", ends with "なら" and is not "もし終わり".
bool IsBlockHeader(TextView text);

}  // namespace rvk::reader
