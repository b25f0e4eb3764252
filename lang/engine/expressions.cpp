// Evaluating phrases: numbers, quoted texts, joining with ＆, variables, function calls and user procedures.
#include "lang/engine/binding.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::engine {

namespace {

constexpr reader::BracketPairs kJoinPairs{u"（(「", u"）)」"};

// Words that name button answers and switches, consulted when a name is not a function.
struct Constant {
  TextView name;
  TextView value;
};
constexpr Constant kConstants[] = {
    {u"オン", u"1"}, {u"オフ", u"0"}, {u"OK", u"1"}, {u"キャンセル", u"2"}, {u"中止", u"3"},
    {u"再試行", u"4"}, {u"無視", u"5"}, {u"はい", u"6"}, {u"いいえ", u"7"},
};

}  // namespace

Text Engine::EvaluatePhrase(TextView phrase) {
  if (IsNumericText(phrase)) {
    if ((phrase.starts_with(u"(") && phrase.ends_with(u")")) || (phrase.starts_with(u"（") && phrase.ends_with(u"）"))) {
      return Text(phrase.substr(1, phrase.size() - 2));
    }
    return Text(phrase);
  }
  phrase = reader::TrimSpaces(phrase);
  if (phrase.empty()) return {};

  const size_t join = phrase.find(u'＆');
  if (join != TextView::npos && !reader::IsInsideBrackets(phrase, join, kJoinPairs)) {
    return EvaluatePhrase(phrase.substr(0, join)) + EvaluatePhrase(phrase.substr(join + 1));
  }
  if (phrase.size() >= 2 && phrase.front() == u'「' && phrase.back() == u'」') {
    return Text(phrase.substr(1, phrase.size() - 2));
  }

  Text name(phrase);
  Text argument;
  if (phrase.back() == u'）' || phrase.back() == u')') {
    size_t open = phrase.find(u'（');
    if (open == TextView::npos) open = phrase.find(u'(');
    if (open == 0) return EvaluatePhrase(phrase.substr(1, phrase.size() - 2));
    if (open != TextView::npos) {
      name = Text(phrase.substr(0, open));
      argument = Text(phrase.substr(open + 1, phrase.size() - open - 2));
    }
  } else if (const Text* value = FindVariable(phrase)) {
    return *value;
  }

  bool notFound = false;
  Text result = CallFunction(name, argument, notFound);
  if (!notFound) return result;
  if (Procedures.Find(name) && CallProcedure(name, argument, kAsFunction, nullptr) != 0) return Answer;
  if (!argument.empty()) ReportError(6, kInformationIcon, Text(phrase));
  return Text(phrase);
}

Text Engine::CallFunction(const Text& name, const Text& argumentText, bool& notFound) {
  notFound = false;
  const xxCmdData* function = registries_.Functions.Find(name);
  if (!function) {
    for (const Constant& constant : kConstants) {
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
  } catch (const RuntimeFailure&) {
    // The function ends with whatever it had stored.
  }
  return result;
}

}  // namespace rvk::engine
