// Calling user procedures: binding their parameters, running their bodies, writing "!" parameters back.
#include <algorithm>
#include <array>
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
struct ParameterList {
  std::vector<Parameter> parameters;
  std::vector<Text> particles;  // one per parameter
  bool positional = false;      // some parameter has no particle
  bool misplacedBracket = false;  // a bracketed parameter after a positional one
};

const ParameterList& ParametersOf(const Text& list) {
  static std::unordered_map<Text, ParameterList> read;
  auto found = read.find(list);
  if (found != read.end()) return found->second;
  ParameterList made;
  made.parameters = ReadParameters(list);
  for (const Parameter& parameter : made.parameters) {
    made.particles.push_back(parameter.particle);
    if (!parameter.particle.empty()) continue;
    if (parameter.bracketed && made.positional) made.misplacedBracket = true;
    made.positional = true;
  }
  return read.emplace(list, std::move(made)).first->second;
}

// Argument texts of calls, split once: a call in a loop or a recursion passes the same text every time. A text
// too long to keep is split into `scratch`.
const std::vector<Text>& PositionalArgumentsOf(const Text& text, std::vector<Text>& scratch) {
  static std::unordered_map<Text, std::vector<Text>> split;
  constexpr size_t kMostKept = 1 << 14;
  constexpr size_t kLongestKept = 512;
  auto found = split.find(text);
  if (found != split.end()) return found->second;
  if (text.size() > kLongestKept || split.size() >= kMostKept) {
    scratch = SplitPositional(text);
    return scratch;
  }
  return split.emplace(text, SplitPositional(text)).first->second;
}

// A few of something per call without allocating: most procedures have a handful of parameters.
template <class T>
class PerParameter {
 public:
  explicit PerParameter(size_t count) : count_(count) {
    if (count > kFixed) more_.resize(count);
    for (size_t i = 0; i < std::min(count, kFixed); ++i) fixed_[i] = T();
  }
  T& operator[](size_t i) { return count_ > kFixed ? more_[i] : fixed_[i]; }

 private:
  static constexpr size_t kFixed = 8;
  size_t count_;
  std::array<T, kFixed> fixed_;
  std::vector<T> more_;
};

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

  const ParameterList& parameterList = ParametersOf(procedure->Value);
  const std::vector<Parameter>& parameters = parameterList.parameters;
  if (parameterList.misplacedBracket) {
    ReportErrorText(u"手順の（ ）で囲まれた必要な情報の指定が正しくありません。", 99, kWarningIcon);
    return -1;
  }

  if (parameters.empty() && mode == kAsFunction && !reader::TrimSpaces(argumentText).empty()) {
    ReportErrorText(u"オリジナル関数「%1」は、必要な情報(引数)が定義されていません。\\nオリジナル関数に情報を指定したい場合は、"
                    u"手順名の後に（ ）を使って必要な情報を指定してください。",
                    48, kWarningIcon, procedure->Name);
    return -1;
  }

  // Phrases per parameter; a parameter without a phrase (positional, too few arguments) stays undefined.
  std::vector<Text> bound;  // the phrases, when they are not kept with the argument text
  const std::vector<Text>* arguments = nullptr;
  size_t phraseCount = 0;
  if (parameterList.positional) {
    const Text& text = (mode == kAsCommand && statement) ? statement->Operand : argumentText;
    if (!reader::TrimSpaces(text).empty()) {
      arguments = &PositionalArgumentsOf(text, bound);
      phraseCount = std::min(parameters.size(), arguments->size());
    }
  } else if (!parameters.empty()) {
    if (mode == kAsCommand && statement) {
      reader::SplitParticlesAgain(*statement, parameterList.particles);
      bound = statement->Args;
    } else {
      // Called from an expression: bind the argument text to the parameters' own particles.
      xxCmdData binder;
      binder.Joshi = parameterList.particles;
      binder.Flags = static_cast<int16_t>(parameterList.particles.size() - 1);
      bound = BindCallArguments(argumentText, binder);
    }
    bound.resize(parameters.size());
    arguments = &bound;
    phraseCount = parameters.size();
  }

  // Arguments are evaluated in the caller's scope, before the procedure's own variables exist.
  // A variable passed whole shares its value with the parameter until one of them is written.
  const bool writesBack = procedure->Name.starts_with(u"!");
  VariableTable locals;
  PerParameter<const Text*> callerNames(parameters.size());
  std::vector<Value> entryValues(writesBack ? parameters.size() : 0);
  for (size_t i = 0; i < phraseCount; ++i) {
    const Text& phrase = (*arguments)[i];
    if (const VariableEntry* variable = FindVariableEntry(phrase)) {
      locals.SetShared(parameters[i].name, variable->value);
      if (!phrase.empty()) callerNames[i] = &phrase;
      if (writesBack) entryValues[i] = variable->value;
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

  if (writesBack) {
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (!callerNames[i]) continue;
      const VariableEntry* final = locals.FindEntry(parameters[i].name);
      if (!final) continue;
      const Text& finalText = final->value.text();
      // Only a parameter the procedure changed is written back.
      if (final->value.SharesTextWith(entryValues[i]) && finalText.find(u'\0') == Text::npos) continue;
      const TextView value = UpToNul(finalText);
      if (value != entryValues[i].text()) StoreVariable(*callerNames[i], Text(value));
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
