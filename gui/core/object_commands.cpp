#include "gui/core/object_commands.h"

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {

using engine::ProgramContext;
using engine::Statement;

void MakeObjectCommand(Statement& statement, engine::Engine& engine) {
  Text alias = u"として";
  BindParticles(statement, {&alias});
  engine.Objects().Make(statement.Operand, alias, true);
}

void UseCommand(Statement& statement, ProgramContext& context) {
  Text alias = u"として";
  BindParticles(statement, {&alias});
  context.Engine->Objects().Use(statement.Operand, alias);
}

void RemoveCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().Remove(statement.Operand);
}

void CloseCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().Close(statement.Operand);
}

void KeepOpenCommand(Statement&, ProgramContext& context) { context.Engine->Objects().KeepOpen(); }

void ChangeCommand(Statement& statement, ProgramContext& context) {
  context.Engine->Objects().ChangeProperty(statement.Operand, statement.Target);
}

void AboutCommand(Statement& statement, ProgramContext& context) {
  Text subject = statement.Operand;
  if (subject.empty()) {
    Text particle = u"に";
    BindParticles(statement, {&particle});
    subject = particle;
  }
  if (subject.empty()) subject = Text(reader::TrimSpaces(statement.Text));
  context.Engine->Objects().About(subject);
}

void EndAboutCommand(Statement&, ProgramContext& context) { context.Engine->Objects().EndAbout(); }

void DroppedFilesFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->DroppedFiles() : Text();
}

void PressedKeyFunction(Text& result, const Text&, engine::Engine& engine) {
  result = engine.ObjectsIfAny() != nullptr ? engine.ObjectsIfAny()->PressedKey() : Text();
}

}  // namespace rvk::gui
