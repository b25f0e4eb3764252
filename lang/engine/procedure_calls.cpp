// Calling user procedures: binding their parameters, running their bodies, writing "!" parameters back.
#include <optional>
#include <unordered_map>

#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/reader/brackets.h"
#include "lang/reader/particles.h"
#include "platform/stack_room.h"

namespace rvk::engine {

namespace {

struct Parameter {
  Text name;
  Text particle;  // "" for a positional parameter
  bool bracketed = false;
};

std::vector<Parameter> ReadParameters(TextView list) {
  std::vector<Parameter> parameters;
  if (reader::TrimSpaces(list).empty()) return parameters;
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(u',', start);
    const TextView item = reader::TrimSpaces(list.substr(start, comma == TextView::npos ? TextView::npos
                                                                                      : comma - start));
    Parameter parameter;
    const size_t close = item.find(u'］');
    if (item.starts_with(u"［") && close != TextView::npos) {
      parameter.bracketed = true;
      parameter.name = Text(item.substr(1, close - 1));
      parameter.particle = reader::Trimmed(item.substr(close + 1));
    } else {
      parameter.name = Text(item);
    }
    parameters.push_back(std::move(parameter));
    if (comma == TextView::npos) break;
    start = comma + 1;
  }
  return parameters;
}

// Parameter lists are read once: the same list is bound at every call.
const std::vector<Parameter>& ParametersOf(const Text& list) {
  static std::unordered_map<Text, std::vector<Parameter>> read;
  auto found = read.find(list);
  if (found == read.end()) found = read.emplace(list, ReadParameters(list)).first;
  return found->second;
}

// Argument texts of calls, split once: a call in a loop or a recursion passes the same text every time.
const std::vector<Text>& PositionalArgumentsOf(const Text& text) {
  static std::unordered_map<Text, std::vector<Text>> split;
  constexpr size_t kMostKept = 1 << 14;
  constexpr size_t kLongestKept = 512;
  static std::vector<Text> scratch;
  auto found = split.find(text);
  if (found != split.end()) return found->second;
  if (text.size() > kLongestKept || split.size() >= kMostKept) {
    scratch = SplitPositional(text);
    return scratch;
  }
  return split.emplace(text, SplitPositional(text)).first->second;
}

// Cuts a value at its first NUL, as texts coming back from native code may carry one.
TextView UpToNul(TextView value) { return value.substr(0, value.find(u'\0')); }


}  // namespace

int Engine::CallProcedure(const Text& name, const Text& argumentText, CallMode mode, Statement* statement) {
  const xxCmdData* procedure = Procedures.Find(name);
  if (!procedure) return 0;
  if (callDepth_ >= kMaxCallDepth || platform::StackNearlyFull()) {
    ReportErrorText(u"手順の呼び出しが深すぎます。\\n%1", 0, kStopIcon, procedure->Name);
    StopRequested = true;
    return -1;
  }

  const std::vector<Parameter>& parameters = ParametersOf(procedure->Value);
  bool positional = false;
  for (const Parameter& parameter : parameters) {
    if (!parameter.particle.empty()) continue;
    if (parameter.bracketed && positional) {
      ReportErrorText(u"手順の（ ）で囲まれた必要な情報の指定が正しくありません。", 99, kWarningIcon);
      return -1;
    }
    positional = true;
  }

  if (parameters.empty() && mode == kAsFunction && !reader::TrimSpaces(argumentText).empty()) {
    ReportErrorText(u"オリジナル関数「%1」は、必要な情報(引数)が定義されていません。\\nオリジナル関数に情報を指定したい場合は、"
                    u"手順名の後に（ ）を使って必要な情報を指定してください。",
                    48, kWarningIcon, procedure->Name);
    return -1;
  }

  // Phrases per parameter; a parameter without a phrase (positional, too few arguments) stays undefined.
  std::vector<std::optional<Text>> phrases(parameters.size());
  if (positional) {
    const Text& text = (mode == kAsCommand && statement) ? statement->Operand : argumentText;
    if (!reader::TrimSpaces(text).empty()) {
      const std::vector<Text>& arguments = PositionalArgumentsOf(text);
      for (size_t i = 0; i < parameters.size() && i < arguments.size(); ++i) phrases[i] = arguments[i];
    }
  } else if (!parameters.empty()) {
    std::vector<Text> particles;
    for (const Parameter& parameter : parameters) particles.push_back(parameter.particle);
    std::vector<Text> bound;
    if (mode == kAsCommand && statement) {
      reader::SplitParticlesAgain(*statement, particles);
      bound = statement->Args;
    } else {
      // Called from an expression: bind the argument text to the parameters' own particles.
      xxCmdData binder;
      binder.Joshi = particles;
      binder.Flags = static_cast<int16_t>(particles.size() - 1);
      bound = BindCallArguments(argumentText, binder);
    }
    for (size_t i = 0; i < parameters.size(); ++i) phrases[i] = i < bound.size() ? bound[i] : Text();
  }

  // Arguments are evaluated in the caller's scope, before the procedure's own variables exist.
  // A variable passed whole shares its value with the parameter until one of them is written.
  VariableTable locals;
  std::vector<Text> callerNames(parameters.size());
  std::vector<Value> entryValues(parameters.size());
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (!phrases[i]) continue;
    const Text& phrase = *phrases[i];
    if (const VariableEntry* variable = FindVariableEntry(phrase)) {
      locals.SetShared(parameters[i].name, variable->value);
      callerNames[i] = phrase;
      entryValues[i] = variable->value;
    } else {
      locals.Set(parameters[i].name, EvaluatePhrase(phrase));
    }
  }

  // The caller's local table is set aside; names the callee makes with ここだけの変数 go into its own table.
  VariableTable* callerLocals = Locals;
  VariableTable* callerHome = LocalHome;
  Locals = parameters.empty() ? nullptr : &locals;
  LocalHome = &locals;
  Answer.clear();
  const ExpressionNesting callerNesting = expressionNesting_;
  expressionNesting_ = {};
  ++callDepth_;
  try {
    RunProcedureBody(*procedure);
  } catch (...) {
    --callDepth_;
    expressionNesting_ = callerNesting;
    Locals = callerLocals;
    LocalHome = callerHome;
    throw;
  }
  --callDepth_;
  expressionNesting_ = callerNesting;
  Locals = callerLocals;
  LocalHome = callerHome;

  if (procedure->Name.starts_with(u"!")) {
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (callerNames[i].empty()) continue;
      const VariableEntry* final = locals.FindEntry(parameters[i].name);
      if (!final) continue;
      const Text& finalText = final->value.text();
      // Only a parameter the procedure changed is written back.
      if (final->value.SharesTextWith(entryValues[i]) && finalText.find(u'\0') == Text::npos) continue;
      const TextView value = UpToNul(finalText);
      if (value != entryValues[i].text()) StoreVariable(callerNames[i], Text(value));
    }
  }
  return -1;
}

void Engine::RunProcedureBody(const xxCmdData& procedure) {
  const int32_t savedIndex = CurrentIndex;
  const int32_t savedUnit = CurrentUnit;
  const int savedMode = LastError.mode;
  CallerIndex = CurrentIndex;
  CurrentUnit = procedure.Num;
  const ProgramUnit& unit = Context.Units[static_cast<size_t>(procedure.Num)];
  for (size_t position = static_cast<size_t>(std::get<int32_t>(procedure.FuncPnt)); position < unit.Statements.size();
       ++position) {
    if (StopPending() || LeaveProcedure) break;
    Statement& statement = Context.Units[static_cast<size_t>(procedure.Num)].Statements[position];
    if (statement.Kind == StatementKind::EndStmt) break;
    CurrentIndex = static_cast<int32_t>(position);
    ExecuteStatement(statement);
    if (JumpPending) {
      JumpPending = false;
      position = static_cast<size_t>(CurrentIndex);
    }
  }
  LeaveProcedure = false;
  if (!StopRequested) {
    CurrentIndex = savedIndex;
    CurrentUnit = savedUnit;
  }
  LastError.mode = savedMode;
}

int Engine::RunEventProcedure(const Text& name) {
  const xxCmdData* procedure = Procedures.Find(name);
  if (!procedure) return 0;
  RunProcedureBody(*procedure);
  return -1;
}

}  // namespace rvk::engine
