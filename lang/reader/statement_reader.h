// Turns program text into statement records: one per source line, classified once, with the verb and the main
// argument phrases already separated.
#pragma once

#include <functional>
#include <vector>

#include "lang/engine/program.h"
#include "lang/engine/registry.h"

namespace rvk::reader {

// Receives the parenthesis-balance report of a line: its 1-based line number and the message text.
using ParenthesisReport = std::function<void(int line, const Text& message)>;

// Tabs removed, split at CR LF, comments cut, continued lines joined, parentheses checked, lines classified.
std::vector<engine::Statement> ReadStatements(TextView program, const engine::Registry& settings,
                                              const ParenthesisReport& report);

// Classifies one line (already without comments and joined): also used for statements made at run time.
engine::Statement ClassifyLine(TextView line, const engine::Registry& settings);

// The parenthesis check of a line on its own: the message to report, or "" when it is balanced.
Text CheckParentheses(TextView line);

}  // namespace rvk::reader
