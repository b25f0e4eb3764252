/*
 * Runs the interactive prompt: LineEditor reads lines, which gather in pending until
 * NeedsMoreLines finds no open bracket or block, and then the gathered text runs in the engine's
 * one session. それ is printed when the run changed it to a non-empty value. The loop ends on end of
 * input, a stop signal or a stop the run asks for, then the session ends and the error summary is
 * printed.
 */
#include "runtime/repl.h"

#include <ostream>
#include <string>

#include "lang/engine/console_errors.h"
#include "lang/engine/engine.h"
#include "lang/engine/run_info.h"
#include "lang/text/utf.h"
#include "runtime/line_editor.h"
#include "runtime/program_check.h"

namespace rvk::runtime {

namespace {

constexpr const char* kPrompt = "ruvaki> ";
constexpr const char* kMorePrompt = "  ...> ";

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

int RunInteractive(engine::Engine& engine, engine::ConsoleErrorLog& errors, const Text& sessionFile,
                   std::ostream& out) {
  LineEditor editor;
  out << "Ruvaki " << text::ToUtf8(engine::run_info::VersionText())
      << "（「終了」または Ctrl-D で終わります。--man 名前 で命令を調べられます）\n";
  engine.BeginSession(sessionFile);
  Text pending;
  while (!engine::Engine::StopSignal()) {
    const std::optional<std::string> line = editor.ReadLine(pending.empty() ? kPrompt : kMorePrompt);
    if (!line) {
      out << "\n";  // leave the terminal on a fresh line after Ctrl-D
      break;
    }
    // Blank lines are skipped only at the main prompt; inside an open block they stay part of
    // pending.
    if (pending.empty() && Blank(*line)) continue;
    editor.AddHistory(*line);
    if (!pending.empty()) pending += kLineBreak;
    pending += text::FromUtf8(*line);
    if (NeedsMoreLines(pending)) continue;

    // Comparing with the value before the run shows それ only after a line that changed it.
    const Text before = engine.Answer;
    engine.RunMore(pending);
    pending.clear();
    out.flush();
    if (engine.StopPending()) break;  // 終了, an error under --strict, a cancelled error box, a stop signal
    if (engine.Answer != before && !engine.Answer.empty()) {
      out << "それ＝" << text::ToUtf8(engine.Answer) << "\n";
    }
  }
  engine.EndSession();
  out.flush();
  errors.PrintSummary();
  return engine.ExitStatus();
}

}  // namespace rvk::runtime
