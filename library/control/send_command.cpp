// 命令: run a statement text (to RVK), or send a command string to the media layer (to MCI).
#include "library/control/control_commands.h"

namespace rvk::library::control {

using namespace engine;

void SendCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text target = FoldKey(statement.Target);
  if (target == u"rvk" || target == u"ｒｖｋ") {
    engine.RunComnd(engine.EvaluatePhrase(statement.Operand));
  } else if (target == u"mci" || target == u"ｍｃｉ") {
    engine.ReportNotAvailable(u"命令（MCI）");
  }
}

}  // namespace rvk::library::control
