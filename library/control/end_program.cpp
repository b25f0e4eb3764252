// 終了: end the program; ウィンドウズを終了: shut the machine down.
#include "lang/engine/safety.h"
#include "library/control/control_commands.h"

namespace rvk::library::control {

using namespace engine;

void EndProgram(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  if (statement.Operand.empty()) {
    // Every runner stops after this statement; a program run by 実行 ends alone (see RunProgram).
    engine.RequestStop();
    return;
  }
  if (statement.Operand != u"ウィンドウズ") return;
  if (!engine.ConfirmProtected(kSystemGroup)) return;
  // A refusal by the system is not reported, as the language's shut-down commands do; the program goes on
  // until the session ends it.
  engine.power().Request(platform::PowerRequest::kShutdown);
}

}  // namespace rvk::library::control
