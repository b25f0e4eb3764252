// 抜ける: leave the もし block, the loop or the procedure, optionally with a value (で) in 応答.
#include "lang/engine/binding.h"
#include "library/control/control_commands.h"

namespace rvk::library::control {

using namespace engine;

void Leave(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text from = u"から";
  Text value = u"で";
  BindParticles(statement, {&from, &value});
  const Text& what = from.empty() ? statement.Operand : from;
  // The value is how a procedure used as a function returns its result.
  if (!value.empty()) engine.Answer = engine.EvaluatePhrase(value);
  if (what == u"もし") {
    engine.LeaveIf = true;
  } else if (what == u"繰り返し") {
    engine.LeaveLoop = true;
  } else {
    engine.LeaveProcedure = true;
  }
}

}  // namespace rvk::library::control
