// 宣言: a name for a native function (a small procedure that calls it), or one more name for a command.
#include "lang/engine/binding.h"
#include "native/native_commands.h"

namespace rvk::native {

using namespace engine;

namespace {

constexpr size_t kFirstModuleSlot = 21;
constexpr size_t kMostUnits = 32767;  // a procedure entry holds its unit in 16 bits

Text NameWithoutParameters(const Text& name) { return name.substr(0, name.find(u'（')); }

// The parameter list of "名前（a,b）": "a,b"; none without "（" (a function without arguments).
Text ParameterList(const Text& name) {
  const size_t open = name.find(u'（');
  if (open == Text::npos) return {};
  const size_t close = name.find(u'）', open);
  return name.substr(open + 1, close == Text::npos ? Text::npos : close - open - 1);
}

bool IsBuiltInCommand(const Engine& engine, const Text& name) {
  const xxCmdData* command = engine.registries().Commands.Find(name);
  return command != nullptr && !std::holds_alternative<std::monostate>(command->FuncPnt);
}

}  // namespace

void Declare(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text name = u"として";
  BindParticles(statement, {&name});
  if (name.empty()) {
    name = u"と";
    BindParticles(statement, {&name});
  }
  const Text& designation = statement.Operand;
  if (name.empty() || designation.empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  if (designation.find(u'の') != Text::npos) {
    if (engine.registries().Commands.Find(NameWithoutParameters(name))) {
      engine.ReportError(605, kWarningIcon);
      return;
    }
    // The "!" writes the parameters back into the caller's variables, as the call wrote them back into its own.
    const Text program = u"終了\r\n手順は　!" + name + u"\r\n" + designation + u"で、" + ParameterList(name) +
                         u"を呼び出せ\r\n終わり";
    std::deque<ProgramUnit>& units = context.Units;
    if (units.size() < kFirstModuleSlot) units.resize(kFirstModuleSlot);
    if (units.size() >= kMostUnits) {
      engine.ReportErrorText(u"読み込んだプログラムが多すぎます。\\n%1", 0, kStopIcon, name);
      return;
    }
    units.push_back(engine.ReadProgram(program, u"宣言"));
    engine.BuildProcedures(units.back(), static_cast<int>(units.size() - 1));
    return;
  }
  if (IsBuiltInCommand(engine, name)) {
    engine.ReportError(605, kWarningIcon);
    return;
  }
  if (const xxCmdData* command = engine.registries().Commands.FindInside(designation)) {
    engine.DeclareCommand(name, command);
  }
}

}  // namespace rvk::native
