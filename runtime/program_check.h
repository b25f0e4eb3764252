// rvkrun --check: reads and binds a whole program without running anything, and reports what the reader and the
// binder can know: brackets that do not balance, もし/繰り返し/分岐/手順 blocks without their end (or ends without
// their block), verbs that name no command or procedure, jumps to labels that do not exist, malformed もし lines,
// modules that cannot be read. The language server reports the same.
#pragma once

#include <iosfwd>
#include <vector>

#include "lang/engine/error_report.h"

namespace rvk::runtime {

// The problems of `program` in line order, each as the run would report it (number, message, line, statement,
// hints). `fileName` names the program in the reports; modules named by 参照 and 実行 are read relative to
// `folder` (for the procedures they define).
std::vector<engine::ErrorReport> CheckProgram(TextView program, const Text& fileName, const Text& folder);

// Whether the lines typed so far leave a bracket or a block (もし, a loop, 分岐, a procedure) open, so an
// interactive session should read more before running them.
bool NeedsMoreLines(TextView program);

// Reads PROGRAM (or standard input for "-"), prints its problems as errors are printed, or a line saying there are
// none. Exit code 0 without problems, 1 with, 2 when the file cannot be read.
int RunCheckOption(const std::string& programFile, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace rvk::runtime
