// Evaluating phrases: numbers, quoted texts, joining with ＆, embedding with ［］, arithmetic, variables and their
// elements, function calls and user procedures. The first step that produces a value ends the evaluation.
#include <algorithm>
#include <cmath>
#include <optional>

#include "gui/core/object_system.h"
#include "lang/engine/arithmetic.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/engine/phrase_plan.h"
#include "lang/engine/text_limit.h"
#include "lang/engine/vocabulary.h"
#include "lang/reader/brackets.h"
#include "platform/stack_room.h"

namespace rvk::engine {

namespace {

// One level of nesting and the part of the phrase it keeps, for as long as it lasts.
struct NestingLevel {
  NestingLevel(int& depth, size_t& textHeld, size_t length)
      : depth(depth), textHeld(textHeld), held(depth > 0 ? length : 0) {
    ++depth;
    textHeld += held;
  }
  ~NestingLevel() {
    --depth;
    textHeld -= held;
  }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  int& depth;
  size_t& textHeld;
  size_t held;
};

// A runaway program (a phrase nested without end, a text doubled without end) is reported once and stopped.
Text StopRunaway(Engine& engine, const Text& message, int number, const Text& word) {
  if (!engine.StopRequested) {
    engine.ReportErrorText(message, number, kStopIcon, word.substr(0, 100));
    engine.RequestStop();
  }
  return {};
}


}  // namespace

size_t& TextLengthLimit() {
  static size_t limit = kMaxTextLength;
  return limit;
}

bool TextFits(Engine& engine, size_t kept, size_t added, TextView word) {
  const size_t limit = TextLengthLimit();
  if (added <= limit - std::min(kept, limit)) return true;
  StopTextTooLong(engine, word);
  return false;
}

void StopTextTooLong(Engine& engine, TextView word) {
  StopRunaway(engine, u"数値が大きすぎます\\n%1", 11, Text(word));
}

Text Engine::EvaluatePhrase(TextView phrase) { return EvaluatePhrase(phrase, nullptr); }

Text Engine::EvaluatePhrase(TextView phrase, std::optional<double>* number) {
  PhrasePlan scratch;
  return EvaluatePlan(plans_.Get(phrase, scratch), number);
}

double Engine::ArithmeticValue(const PhrasePlan& plan) {
  return RunArithmetic(*plan.arithmetic, [&](const CompiledArithmetic::Token& operand) {
    if (!plan.operands.empty()) return PlanNumber(*plan.operands[operand.operand]);
    PhrasePlan operandScratch;
    return PlanNumber(plans_.Get(operand.text, operandScratch));
  });
}

double Engine::PlanNumber(const PhrasePlan& plan) {
  switch (plan.kind) {
    case PhrasePlan::kLiteral:
      return plan.number;
    case PhrasePlan::kLookup:
      if (plan.readVariable && plan.argument.empty()) {
        if (const VariableEntry* entry = FindVariableEntry(plan.name)) return entry->value.Number();
      }
      break;
    default:
      break;
  }
  std::optional<double> number;
  const Text value = EvaluatePlan(plan, &number);
  return number ? *number : ToNumber(value);
}

Text Engine::EvaluatePlan(const PhrasePlan& plan, std::optional<double>* number) {
  // Steps in the order they are tried; the first that produces a value ends the evaluation.
  if (plan.kind == PhrasePlan::kLiteral) {
    if (number && plan.numeric) *number = plan.number;
    return plan.text;
  }
  if (plan.kind == PhrasePlan::kEmpty) return {};
  const TextView phrase = plan.text;
  const NestingLevel nested(expressionNesting_.depth, expressionNesting_.textHeld, plan.text.size());
  if (expressionNesting_.depth > kMaxExpressionNesting || expressionNesting_.textHeld > kMostNestedText ||
      platform::StackNearlyFull()) {
    return StopRunaway(*this, u"式の入れ子が深すぎます。\\n%1", 0, plan.text);
  }

  switch (plan.kind) {
    case PhrasePlan::kJoin: {
      Text joined = plan.operands.empty() ? EvaluatePhrase(phrase.substr(0, plan.at))
                                          : EvaluatePlan(*plan.operands[0], nullptr);
      Text right = plan.operands.empty() ? EvaluatePhrase(phrase.substr(plan.at + 1))
                                         : EvaluatePlan(*plan.operands[1], nullptr);
      if (!TextFits(*this, joined.size(), right.size(), plan.text)) return {};
      return joined += right;
    }
    case PhrasePlan::kEmbed: {
      // Each ［name］ is replaced by its value (by nothing when it names nothing); brackets do not nest and
      // inserted values are not scanned again.
      Text result = plan.text;
      size_t from = plan.at;
      for (;;) {
        const size_t open = result.find(u'［', from);
        if (open == Text::npos) break;
        const size_t close = result.find(u'］', open + 1);
        if (close == Text::npos) break;
        const Text inner = result.substr(open + 1, close - open - 1);
        Text value = EvaluatePhrase(inner);
        if (value == inner) value.clear();
        // 「［Ａ］［Ａ］」 stored back into Ａ doubles it on every pass. The quotes are dropped at the end.
        const size_t kept = result.size() - (close - open + 1) - (plan.quoted ? 2 : 0);
        if (!TextFits(*this, kept, value.size(), plan.text)) return {};
        result.replace(open, close - open + 1, value);
        from = open + value.size();
      }
      if (plan.quoted) return result.substr(1, result.size() - 2);
      return result;
    }
    case PhrasePlan::kArithmetic: {
      const double value = ArithmeticValue(plan);
      if (number && ReadsBackExactly(value)) *number = value == 0 ? 0.0 : value;
      return NumberText(value);
    }
    case PhrasePlan::kInner:
      return plan.operands.empty() ? EvaluatePhrase(plan.name, number) : EvaluatePlan(*plan.operands[0], number);
    default:
      break;
  }

  // A call or index form, a variable, a word of the vocabulary in force.
  const Text& name = plan.name;
  const Text& argument = plan.argument;
  bool notFound = false;
  if (plan.readVariable) {
    if (argument.empty() && number) {
      if (const VariableEntry* entry = FindVariableEntry(name)) {
        if (entry->value.NumberKnown()) *number = entry->value.Number();
        return entry->value.text();
      }
    }
    Text value = ReadVariable(name, notFound, argument);
    if (!notFound) return value;
  }
  if (argument.empty() && vocabularyScope_) {
    for (const auto& [word, value] : *vocabularyScope_) {
      if (word == phrase) return value;
    }
  }

  // A registered function or a constant word.
  Text result = CallPlannedFunction(plan, notFound);
  if (!notFound) return result;
  // A property of the hosting application (呼び出し元の…) or of a plug-in, then of an object (ボタン1の内容),
  // or one of the media objects or the printer.
  if ((Plugins || Host) && GetOutsideProperty(name, argument, result)) return result;
  if (argument.empty() && TryGetSpecialProperty(*this, name, result)) return result;
  if ((objects_ || gui::ObjectSystem::NamesReservedObject(name)) && Objects().TryGetProperty(name, argument, result)) {
    return result;
  }
  // A user procedure used as a function answers with its result register.
  if (Procedures.Find(name) && CallProcedure(name, argument, kAsFunction, nullptr) != 0) {
    return Answer;
  }
  // Nothing matched: a bare word is its own value.
  if (!argument.empty()) ReportError(6, kInformationIcon, plan.text);
  if (LastError.mode == kReportErrors) {
    ReportErrorText(u"%1は、変数ですが何も保存されていません", 0, kQuestionIcon, plan.text);
  }
  return plan.text;
}

bool Engine::IsPlainRead(const PhrasePlan& plan, int depth) {
  // A long chain of joins recurses once per "＆": past the nesting limit or the stack's room the ordinary
  // evaluation takes over and reports the nesting.
  if (expressionNesting_.depth + depth >= kMaxExpressionNesting || platform::StackNearlyFull()) return false;
  switch (plan.kind) {
    case PhrasePlan::kLiteral:
    case PhrasePlan::kEmpty:
      return true;
    case PhrasePlan::kLookup:
      return plan.readVariable && plan.argument.empty() && FindVariableEntry(plan.name) != nullptr;
    case PhrasePlan::kJoin: {
      if (!plan.operands.empty()) {
        return IsPlainRead(*plan.operands[0], depth + 1) && IsPlainRead(*plan.operands[1], depth + 1);
      }
      PhrasePlan leftScratch, rightScratch;
      const TextView phrase = plan.text;
      return IsPlainRead(plans_.Get(phrase.substr(0, plan.at), leftScratch), depth + 1) &&
             IsPlainRead(plans_.Get(phrase.substr(plan.at + 1), rightScratch), depth + 1);
    }
    case PhrasePlan::kArithmetic:
      // Only operands planned with the expression are known here; the others are planned at each evaluation.
      if (plan.operands.size() != plan.arithmetic->operandCount) return false;
      for (const PhrasePlan* operand : plan.operands) {
        if (!operand || !IsPlainRead(*operand, depth + 1)) return false;
      }
      return true;
    case PhrasePlan::kInner: {
      if (!plan.operands.empty()) return IsPlainRead(*plan.operands[0], depth + 1);
      PhrasePlan innerScratch;
      return IsPlainRead(plans_.Get(plan.name, innerScratch), depth + 1);
    }
    default:
      return false;
  }
}

bool Engine::ReadsOnly(TextView phrase) {
  PhrasePlan scratch;
  return IsPlainRead(plans_.Get(phrase, scratch));
}

const ArgumentList& Engine::ArgumentParts(TextView list, ArgumentList& scratch) {
  return plans_.Arguments(list, scratch);
}

Text Engine::EvaluatePart(const ArgumentList& list, size_t index) { return EvaluatePlan(*list.plans[index], nullptr); }

bool Engine::ReadsOnly(const ArgumentList& list) {
  for (const PhrasePlan* plan : list.plans) {
    if (!IsPlainRead(*plan)) return false;
  }
  return true;
}

const Value* Engine::PlainVariablePart(const ArgumentList& list, size_t index) {
  const PhrasePlan& plan = *list.plans[index];
  if (plan.kind != PhrasePlan::kLookup || !plan.readVariable || !plan.argument.empty()) return nullptr;
  const VariableEntry* entry = FindVariableEntry(plan.name);
  return entry ? &entry->value : nullptr;
}

void Engine::ExecuteAssignment(Statement& statement) {
  PhrasePlan scratch;
  const PhrasePlan* plan = statement.OperandPlan;
  if (plan == nullptr || statement.OperandPlanGeneration != plans_.Generation()) {
    plan = &plans_.Get(statement.Operand, scratch);
    if (plan != &scratch) {
      statement.OperandPlan = plan;
      statement.OperandPlanGeneration = plans_.Generation();
    }
  }
  if (plan->kind == PhrasePlan::kJoin && AppendInPlace(statement, *plan)) return;
  if (plan->kind == PhrasePlan::kArithmetic && !platform::StackNearlyFull()) {
    const double value = ArithmeticValue(*plan);
    if (!StoreNumberInPlace(statement.Verb, value)) StoreNumber(statement.Verb, value);
    return;
  }
  std::optional<double> number;
  Text value = EvaluatePlan(*plan, &number);
  StoreVariable(statement.Verb, std::move(value), number);
}

bool Engine::AppendInPlace(const Statement& statement, const PhrasePlan& plan) {
  // 文は、文＆… adds to the end of 文 instead of copying it: a loop that builds a text stays linear. Only when
  // what is added runs no code, so that reading 文 first or last makes no difference.
  PhrasePlan leftScratch, rightScratch;
  if (plan.kind != PhrasePlan::kJoin) return false;
  const TextView phrase = plan.text;
  const PhrasePlan& left = plans_.Get(phrase.substr(0, plan.at), leftScratch);
  if (left.kind != PhrasePlan::kLookup || !left.readVariable || !left.argument.empty() ||
      !FoldedEqual{}(left.name, statement.Verb)) {
    return false;
  }
  VariableTable* table = Locals && Locals->Contains(left.name) ? Locals : &Globals;
  if (!table->Contains(left.name)) return false;
  const PhrasePlan& right = plans_.Get(phrase.substr(plan.at + 1), rightScratch);
  if (!IsPlainRead(right)) return false;
  const Text added = EvaluatePlan(right, nullptr);
  Value& value = table->FindEntry(left.name)->value;
  if (!TextFits(*this, value.Length(), added.size(), plan.text)) {
    value.Set(Text());  // the assignment stores the empty result, as it would have
    return true;
  }
  value.Append(added);
  return true;
}

double Engine::EvaluateNumber(TextView phrase) {
  PhrasePlan scratch;
  return PlanNumber(plans_.Get(phrase, scratch));
}

double Engine::EvaluateArithmetic(TextView expression) {
  const CompiledArithmetic& compiled = plans_.Arithmetic(expression);
  return RunArithmetic(compiled, [this](const CompiledArithmetic::Token& operand) {
    PhrasePlan scratch;
    return PlanNumber(plans_.Get(operand.text, scratch));
  });
}

Text Engine::EvaluateWithVocabulary(const std::vector<std::pair<Text, Text>>& vocabulary, TextView phrase) {
  const auto* previous = vocabularyScope_;
  vocabularyScope_ = &vocabulary;
  struct Restore {
    Engine& engine;
    const std::vector<std::pair<Text, Text>>* previous;
    ~Restore() { engine.vocabularyScope_ = previous; }
  } restore{*this, previous};
  return EvaluatePhrase(phrase);
}

namespace {

// The argument text a function's handler receives: the call's phrases in the order of the function's particles.
Text BoundArgument(const xxCmdData& function, const Text& argumentText) {
  if (function.Joshi.empty()) return argumentText;
  Text argument;
  const std::vector<Text> phrases = BindCallArguments(argumentText, function);
  for (size_t i = 0; i < phrases.size(); ++i) {
    if (i > 0) argument += u',';
    argument += phrases[i];
  }
  return argument;
}

}  // namespace

Text Engine::CallFunction(const Text& name, const Text& argumentText, bool& notFound) {
  notFound = false;
  const xxCmdData* function = registries_.Functions.Find(name);
  if (!function) return ConstantWord(name, notFound);
  return RunFunction(*function, BoundArgument(*function, argumentText));
}

Text Engine::CallPlannedFunction(const PhrasePlan& plan, bool& notFound) {
  // The function a phrase names and the binding of its arguments depend on the phrase alone.
  notFound = false;
  if (!plan.functionKnown) {
    plan.function = registries_.Functions.Find(plan.name);
    if (plan.function) plan.boundArgument = BoundArgument(*plan.function, plan.argument);
    plan.functionKnown = true;
  }
  if (!plan.function) return ConstantWord(plan.name, notFound);
  return RunFunction(*plan.function, plan.boundArgument);
}

Text Engine::ConstantWord(const Text& name, bool& notFound) {
  // Words that name button answers and switches (はい, オフ …) answer when no function has the name.
  for (const VocabularyEntry& constant : VocabularyEntries(kConstants)) {
    if (constant.name == name) return Text(constant.value);
  }
  notFound = true;
  return {};
}

Text Engine::RunFunction(const xxCmdData& functionEntry, const Text& argument) {
  const xxCmdData* function = &functionEntry;
  const auto* handler = std::get_if<FunctionHandler>(&function->FuncPnt);
  if (!handler) {
    ReportNotAvailable(function->Name);
    return {};
  }
  Text result;
  try {
    (*handler)(result, argument, *this);
  } catch (const RuntimeFailure& failure) {
    // The function ends with whatever it had stored; only an overflow is worth telling the user about.
    if (failure.overflow) {
      ReportErrorText(u"有効桁数をオーバーしています。\\n整数のみ指定可能な場合は10桁、小数は15桁まで有効です", 90,
                      kWarningIcon);
    }
  }
  // Functions whose result grows with their input (置き換え, 繋げろ, 開け …) would otherwise double a text
  // without end when a loop feeds the result back in.
  if (!TextFits(*this, 0, result.size(), function->Name)) return {};
  return result;
}

}  // namespace rvk::engine
