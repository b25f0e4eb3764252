// The statement interpreter: the main loop, one statement, compound lines and run-time statements.
#include <new>

#include "gui/core/object_system.h"
#include "lang/engine/conditionals.h"
#include "lang/engine/engine.h"
#include "lang/reader/brackets.h"
#include "lang/reader/compound_lines.h"
#include "lang/reader/particles.h"
#include "lang/reader/statement_reader.h"
#include "platform/stack_room.h"

namespace rvk::engine {

void Engine::RunStatements(ProgramUnit& unit, size_t first) {
  // Procedure definitions, from their header to the next "終わり", are skipped by the main program.
  bool executing = true;
  for (size_t i = first; i < unit.Statements.size();) {
    CurrentIndex = static_cast<int32_t>(i);
    Statement& statement = unit.Statements[i];
    if (statement.Kind == StatementKind::ProcedureHeaderStmt) executing = false;
    if (executing) ExecuteStatement(statement);
    if (statement.Kind == StatementKind::EndStmt) executing = true;
    JumpPending = false;
    i = static_cast<size_t>(CurrentIndex) + 1;
    if (StopPending()) break;
  }
}

void Engine::ExecuteStatement(Statement& statement) {
  if (statement.Text.empty()) return;
  if (media_) media_->RepeatCheck();
  try {
    switch (statement.Kind) {
      case StatementKind::CommandStmt:
        ExecuteCommand(statement);
        break;
      case StatementKind::VariableAssignStmt:
        ExecuteAssignment(statement);
        break;
      case StatementKind::PropertyAssignStmt:  // an object property, else a variable whose name holds の
        if ((Plugins || Host) && SetOutsideProperty(statement.Verb, statement.Operand)) break;
        if (TrySetSpecialProperty(*this, statement.Verb, statement.Operand)) break;
        if ((objects_ || gui::ObjectSystem::NamesReservedObject(statement.Verb)) &&
            Objects().TrySetProperty(statement.Verb, statement.Operand)) {
          break;
        }
        StoreVariable(statement.Verb, EvaluatePhrase(statement.Operand));
        break;
      case StatementKind::SettingAssignStmt:
        if (const auto* handler = std::get_if<SettingHandler>(&statement.Handler->FuncPnt)) {
          (*handler)(statement, *this);
        } else {
          ReportNotAvailable(statement.Verb);
        }
        break;
      case StatementKind::IfStmt:
        ExecuteIf(*this, statement);
        break;
      case StatementKind::CompoundStmt:
        ExecuteCompound(statement);
        break;
      case StatementKind::ProcedureCallStmt:
        CallProcedure(statement.Text, {}, kAsCommand, &statement);
        break;
      case StatementKind::ProcedureCallArgsStmt:
        CallProcedure(statement.Verb, statement.Text, kAsCommand, &statement);
        break;
      case StatementKind::ProcedureHeaderStmt:
      case StatementKind::EndStmt:
      case StatementKind::LabelStmt:
        break;
    }
  } catch (const RuntimeFailure&) {
    // The handler ends; the program goes on with the next statement.
  } catch (const std::bad_alloc&) {
    // Memory ran out inside the statement: an error of that statement, reported where it happened; what it was
    // building is gone again, so the program can go on.
    ReportErrorText(u"メモリが足りません。\\n%1", 0, kStopIcon, statement.Text.substr(0, 100));
  }
}

void Engine::ExecuteCommand(Statement& statement) {
  const Statement* previous = CurrentStatement;
  CurrentStatement = &statement;
  struct Restore {
    Engine& engine;
    const Statement* previous;
    ~Restore() { engine.CurrentStatement = previous; }
  } restore{*this, previous};

  // Plug-in and host forms are resolved at every execution: the object may come or go.
  if ((Plugins || Host) && RunObjectDirected(statement)) return;
  if (!statement.Handler) {
    const xxCmdData* command = FindCommand(statement.Verb);
    if (!command) {
      Answer.clear();
      if (CallProcedure(statement.Text, {}, kAsCommand, &statement) != 0) {
        statement.Kind = StatementKind::ProcedureCallStmt;
        return;
      }
      if (CallProcedure(statement.Verb, statement.Text, kAsCommand, &statement) != 0) {
        statement.Kind = StatementKind::ProcedureCallArgsStmt;
        return;
      }
      command = registries_.Commands.FindInside(statement.Verb);
    }
    if (!command) {
      if (statement.Verb == u"\r") return;
      // A web browser takes a few verbs of its own (ブラウザ1を更新); offered again at every execution.
      if (objects_ && objects_->OfferBrowserVerb(statement.Operand, statement.Verb)) return;
      ReportError(1, kInformationIcon, statement.Verb.empty() ? statement.Text : statement.Verb);
      return;
    }
    statement.Handler = command;
    std::vector<Text> particles = command->Joshi;
    reader::SplitParticles(statement, particles);
  }
  if (const auto* handler = std::get_if<CommandHandler>(&statement.Handler->FuncPnt)) {
    (*handler)(statement, Context);
  } else {
    ReportNotAvailable(statement.Handler->Name);
  }
}

const xxCmdData* Engine::FindCommand(TextView verb) const {
  // A name 宣言 gave a command replaces a registered one of that name.
  if (!declaredCommands_.empty()) {
    if (const auto declared = declaredCommands_.find(Text(verb)); declared != declaredCommands_.end()) {
      return declared->second;
    }
  }
  return registries_.Commands.Find(verb);
}

void Engine::ExecuteCompound(Statement& statement) { RunCompoundLine(statement.Text); }

void Engine::RunCompoundLine(TextView line) {
  // The parts run from left to right as one flat sequence, however many there are.
  for (const reader::CompoundPart& part : reader::CompoundParts(line)) {
    if (part.rightPart && (StopRequested || LeaveProcedure)) return;
    if (part.splitAgain) {
      const StatementLevel level(*this, part.text, part.text.size());
      if (!level.Entered()) throw RuntimeFailure{u"nesting too deep"};
      RunCompoundLine(part.text);
    } else if (!reader::TrimSpaces(part.text).empty()) {
      RunComnd(Text(part.text));
    }
  }
}

bool Engine::EnterStatementLevel(TextView what, size_t held) {
  if (callDepth_ >= kMaxCallDepth || held > kMostNestedStatementText - statementTextHeld_ ||
      platform::StackNearlyFull()) {
    ReportErrorText(u"命令の入れ子が深すぎます。\\n%1", 0, kStopIcon, Text(what.substr(0, 100)));
    return false;
  }
  ++callDepth_;
  statementTextHeld_ += held;
  return true;
}

void Engine::LeaveStatementLevel(size_t held) {
  --callDepth_;
  statementTextHeld_ -= held;
}

void Engine::RunComnd(const Text& text) {
  const StatementLevel level(*this, text, text.size());
  if (!level.Entered()) throw RuntimeFailure{u"nesting too deep"};
  // A line run again (a one-line もし's branch, a loop's inline body) is read and bound once, as program lines are.
  const TextView line = reader::TrimSpaces(text);
  if (const auto found = runTimeStatements_.find(line); found != runTimeStatements_.end()) {
    ExecuteStatement(found->second);
    return;
  }
  if (line.size() > kLongestKeptLine || runTimeStatements_.size() >= kMostKeptLines) {
    Statement statement = reader::ClassifyLine(line, registries_.Settings);
    ExecuteStatement(statement);
    return;
  }
  Statement& statement =
      runTimeStatements_.emplace(Text(line), reader::ClassifyLine(line, registries_.Settings)).first->second;
  ExecuteStatement(statement);
}

}  // namespace rvk::engine
