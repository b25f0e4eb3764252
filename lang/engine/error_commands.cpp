#include "lang/engine/error_commands.h"

#include <string>

#include "lang/engine/engine.h"
#include "lang/text/utf.h"

namespace rvk::engine::error_commands {

namespace {

struct ModeWord {
  TextView word;
  ErrorMode mode;
};
constexpr ModeWord kModeWords[] = {
    {u"表示", kShowErrors}, {u"無視", kIgnoreErrors}, {u"続ける", kContinueOnErrors}, {u"報告", kReportErrors}};

Text NumberText(int32_t n) { return text::FromAscii(std::to_string(n)); }

}  // namespace

void ErrorSetting(Statement& statement, Engine& engine) {
  // The value is taken as written: any text that is not a mode word names the error procedure.
  const Text& value = statement.Operand;
  for (const ModeWord& word : kModeWords) {
    if (value == word.word) {
      engine.LastError.mode = word.mode;
      return;
    }
  }
  if (value.empty()) {
    engine.ReportError(40, kWarningIcon, u"「表示」「無視」「続ける」「報告」か手順の名前");
    return;
  }
  // Whether the procedure exists is checked at the first error: a module loaded later may define it.
  engine.LastError.mode = kErrorProcedure;
  engine.LastError.procedure = value;
}

void ErrorMessage(Text& result, const Text&, Engine& engine) { result = engine.LastError.message; }

void ErrorNumber(Text& result, const Text&, Engine& engine) { result = NumberText(engine.LastError.number); }

void ErrorFile(Text& result, const Text&, Engine& engine) { result = engine.LastError.file; }

void ErrorLine(Text& result, const Text&, Engine& engine) { result = NumberText(engine.LastError.line); }

void Report(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // Reports go to a hosting editor only; any other run has nobody to tell, and the phrase is not even evaluated.
  if (engine.RunMode != kEditorRun || !engine.Host) return;
  engine.Host->Command(u"報告", engine.EvaluatePhrase(statement.Operand));
}

}  // namespace rvk::engine::error_commands
