// 飛べ / 飛: jump to a label line ("名前：") of the current unit.
#include <algorithm>

#include "library/control/control_commands.h"

namespace rvk::library::control {

using namespace engine;

namespace {

// The lines of the part of the unit that holds `line`: a procedure definition (header to 終わり), or the main
// program (every line outside the definitions).
struct Scope {
  bool procedure = false;
  size_t first = 0;
  size_t end = 0;  // a procedure's 終わり (exclusive) or the unit's end

  bool Holds(const ProgramUnit& unit, size_t i) const {
    if (procedure) return i >= first && i < end;
    bool inDefinition = false;
    for (size_t k = 0; k <= i; ++k) {
      const StatementKind kind = unit.Statements[k].Kind;
      if (kind == StatementKind::ProcedureHeaderStmt) inDefinition = true;
      if (kind == StatementKind::EndStmt) inDefinition = false;
    }
    return !inDefinition;
  }
};

Scope ScopeOf(const ProgramUnit& unit, size_t line) {
  const size_t count = unit.Statements.size();
  for (size_t k = std::min(line, count); k-- > 0;) {
    const StatementKind kind = unit.Statements[k].Kind;
    if (kind == StatementKind::EndStmt) break;
    if (kind == StatementKind::ProcedureHeaderStmt) {
      size_t end = k + 1;
      while (end < count && unit.Statements[end].Kind != StatementKind::EndStmt) ++end;
      return {true, k + 1, end};
    }
  }
  return {false, 0, count};
}

}  // namespace

void Jump(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text label = statement.Target;
  if (!label.ends_with(u"：")) label += u"：";
  static const ProgramUnit kNoUnit;
  const ProgramUnit* running = RunningUnit(engine);
  const ProgramUnit& unit = running ? *running : kNoUnit;
  // A label of the same part of the program wins, so that two procedures may each have their own "＊戻る：";
  // otherwise the first label of that name in the unit.
  const Scope scope = ScopeOf(unit, static_cast<size_t>(std::max(engine.CurrentIndex, 0)));
  size_t found = Text::npos;
  for (size_t i = 0; i < unit.Statements.size(); ++i) {
    const Statement& line = unit.Statements[i];
    if (line.Kind != StatementKind::LabelStmt || line.Text != label) continue;
    if (scope.Holds(unit, i)) {
      found = i;
      break;
    }
    if (found == Text::npos) found = i;
  }
  if (found == Text::npos) {
    engine.ReportError(29, kStopIcon, label);
    return;
  }
  engine.CurrentIndex = static_cast<int32_t>(found);
  engine.JumpPending = true;
}

}  // namespace rvk::library::control
