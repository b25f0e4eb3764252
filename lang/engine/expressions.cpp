// Evaluating phrases: numbers, quoted texts, joining with ＆, embedding with ［］, arithmetic, variables and their
// elements, function calls and user procedures. The first step that produces a value ends the evaluation.
#include <algorithm>

#include "gui/core/object_system.h"
#include "lang/engine/arithmetic.h"
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/engine/text_limit.h"
#include "lang/engine/vocabulary.h"
#include "lang/reader/brackets.h"
#include "platform/stack_room.h"

namespace rvk::engine {

namespace {

constexpr reader::BracketPairs kJoinPairs{u"（(「", u"）)」"};
constexpr reader::BracketPairs kParenthesisPairs{u"（(", u"）)"};
constexpr reader::BracketPairs kArithmeticPairs{u"「（", u"」）"};

bool IsQuoted(TextView phrase) { return phrase.size() >= 2 && phrase.front() == u'「' && phrase.back() == u'」'; }

bool IsArithmetic(TextView phrase) {
  for (size_t i = 0; i + 1 < phrase.size(); ++i) {
    if (kOperatorCharacters.find(phrase[i]) != TextView::npos &&
        !reader::IsInsideBrackets(phrase, i, kArithmeticPairs)) {
      return true;
    }
  }
  return false;
}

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

Text Engine::EvaluatePhrase(TextView phrase) {
  // 1. A number stands for itself; a number in parentheses loses them.
  if (IsNumericText(phrase)) {
    if ((phrase.starts_with(u"(") && phrase.ends_with(u")")) || (phrase.starts_with(u"（") && phrase.ends_with(u"）"))) {
      return Text(phrase.substr(1, phrase.size() - 2));
    }
    return Text(phrase);
  }
  phrase = reader::TrimSpaces(phrase);
  if (phrase.empty()) return {};
  if (platform::StackNearlyFull()) return StopRunaway(*this, u"式の入れ子が深すぎます。\\n%1", 0, Text(phrase));

  // 3. Joining at the first "＆", when it is outside brackets.
  const size_t join = phrase.find(u'＆');
  if (join != TextView::npos && !reader::IsInsideBrackets(phrase, join, kJoinPairs)) {
    Text joined = EvaluatePhrase(phrase.substr(0, join));
    Text right = EvaluatePhrase(phrase.substr(join + 1));
    const size_t limit = TextLengthLimit();
    if (right.size() > limit - std::min(joined.size(), limit)) {
      return StopRunaway(*this, u"数値が大きすぎます\\n%1", 11, Text(phrase));
    }
    return joined += right;
  }
  const bool quoted = IsQuoted(phrase);

  // 5. Embedding: each ［name］ is replaced by its value (by nothing when it names nothing); brackets do not nest
  // and inserted values are not scanned again.
  const size_t firstEmbed = phrase.find(u'［');
  if (firstEmbed != TextView::npos && (quoted || !reader::IsInsideBrackets(phrase, firstEmbed, kParenthesisPairs))) {
    Text result(phrase);
    size_t from = firstEmbed;
    for (;;) {
      const size_t open = result.find(u'［', from);
      if (open == Text::npos) break;
      const size_t close = result.find(u'］', open + 1);
      if (close == Text::npos) break;
      const Text inner = result.substr(open + 1, close - open - 1);
      Text value = EvaluatePhrase(inner);
      if (value == inner) value.clear();
      result.replace(open, close - open + 1, value);
      from = open + value.size();
    }
    if (quoted) return result.substr(1, result.size() - 2);
    return result;
  }
  // 6. Quoted text.
  if (quoted) return Text(phrase.substr(1, phrase.size() - 2));

  // 7. Arithmetic.
  if (IsArithmetic(phrase)) return NumberText(EvaluateArithmetic(phrase));

  // 8. A call or index form, a variable, a word of the vocabulary in force.
  Text name(phrase);
  Text argument;
  bool notFound = false;
  if (phrase.back() == u'）' || phrase.back() == u')') {
    size_t open = phrase.find(u'（');
    if (open == TextView::npos) open = phrase.find(u'(');
    if (open == 0) return EvaluatePhrase(phrase.substr(1, phrase.size() - 2));
    if (open != TextView::npos) {
      name = Text(phrase.substr(0, open));
      argument = Text(phrase.substr(open + 1, phrase.size() - open - 2));
      Text value = ReadVariable(name, notFound, argument);
      if (!notFound) return value;
    }
  } else {
    Text value = ReadVariable(phrase, notFound, {});
    if (!notFound) return value;
  }
  if (argument.empty() && vocabularyScope_) {
    for (const auto& [word, value] : *vocabularyScope_) {
      if (word == phrase) return value;
    }
  }

  // 9. A registered function or a constant word.
  Text result = CallFunction(name, argument, notFound);
  if (!notFound) return result;
  // 10. An object property (ボタン1の内容).
  if (objects_ && objects_->TryGetProperty(name, argument, result)) return result;
  // 11. A user procedure used as a function answers with its result register.
  if (Procedures.Find(name) && CallProcedure(name, argument, kAsFunction, nullptr) != 0) {
    return Answer;
  }
  // 12. Nothing matched: a bare word is its own value.
  if (!argument.empty()) ReportError(6, kInformationIcon, Text(phrase));
  if (LastError.mode == kReportErrors) {
    ReportErrorText(u"%1は、変数ですが何も保存されていません", 0, kQuestionIcon, Text(phrase));
  }
  return Text(phrase);
}

double Engine::EvaluateNumber(TextView phrase) { return ToNumber(EvaluatePhrase(phrase)); }

double Engine::EvaluateArithmetic(TextView expression) {
  const CompiledArithmetic& compiled = arithmetic_.Get(expression);
  return RunArithmetic(compiled, [this](const Text& operand) { return ToNumber(EvaluatePhrase(operand)); });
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

Text Engine::CallFunction(const Text& name, const Text& argumentText, bool& notFound) {
  notFound = false;
  const xxCmdData* function = registries_.Functions.Find(name);
  if (!function) {
    // Words that name button answers and switches (はい, オフ …) answer when no function has the name.
    for (const VocabularyEntry& constant : VocabularyEntries(kConstants)) {
      if (constant.name == name) return Text(constant.value);
    }
    notFound = true;
    return {};
  }
  Text argument = argumentText;
  if (!function->Joshi.empty()) {
    argument.clear();
    const std::vector<Text> phrases = BindCallArguments(argumentText, *function);
    for (size_t i = 0; i < phrases.size(); ++i) {
      if (i > 0) argument += u',';
      argument += phrases[i];
    }
  }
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
  return result;
}

}  // namespace rvk::engine
