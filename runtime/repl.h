// The interactive prompt: `rvkrun` with no program on a terminal in console mode. Lines run as they are typed, in
// one session that keeps its variables and procedures; a block (もし, a loop, 分岐, a procedure) or an open
// bracket is read on until it closes. それ is shown after a line that changed it.
#pragma once

#include <iosfwd>

#include "lang/text/text.h"

namespace rvk::engine {
class ConsoleErrorLog;
class Engine;
}  // namespace rvk::engine

namespace rvk::runtime {

// Runs the session until the end of input, 終了 or a stop signal; the exit code is the run's.
int RunInteractive(engine::Engine& engine, engine::ConsoleErrorLog& errors, const Text& sessionFile,
                   std::ostream& out);

}  // namespace rvk::runtime
