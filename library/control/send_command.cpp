// 命令: run a statement text (to RVK), or send a command string to the media layer (to MCI).
#include "library/control/control_commands.h"
#include "media/playback/playback_commands.h"

namespace rvk::library::control {

using namespace engine;

void SendCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text target = FoldKey(statement.Target);
  if (target == u"rvk" || target == u"ｒｖｋ") {
    engine.RunComnd(engine.EvaluatePhrase(statement.Operand));
  } else if (target == u"mci" || target == u"ｍｃｉ") {
    media::SendMediaCommand(engine, engine.EvaluatePhrase(statement.Operand));
  }
}

}  // namespace rvk::library::control
