/*
 * Carries out the language's commands and functions on variables. Each one takes its phrases from
 * the Statement, evaluates them with EvaluatePhrase and writes back with StoreVariable. A bad
 * phrase is answered by ReportError, after which the command returns without storing anything; the
 * one exception is an index without its closing parenthesis, which throws RuntimeFailure.
 * ReadTarget is the shared reader for commands that change a variable already there: 足せ and 引け
 * need it to hold a number, while the dictionary commands start from empty text when the variable
 * is missing. Dictionaries are text values, built and read only through DictSet, DictGet and
 * DictKeys.
 */
#include "library/variables/variable_commands.h"

#include <cmath>
#include <optional>

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::library::variables {

using namespace engine;

namespace {

// Brackets inside which の does not split a dictionary place. In 設定の「aのb」 the key phrase is 「aのb」,
// because the split happens at the first の outside them.
constexpr reader::BracketPairs kPlacePairs{u"（(「［", u"）)」］"};

// Trims ASCII blanks, ideographic spaces and tabs, but not line breaks.
TextView TrimBlanks(TextView text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'　' || c == u'\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of a variable reference as targets are written (a name, or a name with an index); nothing when there
// is no such variable. A reference without its closing parenthesis is reported and ends the command.
std::optional<Text> ReadTarget(Engine& engine, TextView target) {
  const IndexedName reference = ParseIndexedName(target);
  // The reference is reported before the throw, so the message shows the text the program wrote.
  if (reference.indexed && !reference.closed) {
    engine.ReportError(23, kWarningIcon, Text(target));
    throw RuntimeFailure{u"missing closing parenthesis"};
  }
  bool notFound = false;
  Text value = engine.ReadVariable(reference.name, notFound, reference.index);
  if (notFound) return std::nullopt;
  return value;
}

// 足せ and 引け: real arithmetic on the variable's number, written back in number text form.
void AddTo(Statement& statement, Engine& engine, int sign) {
  Text target = statement.Target;
  // Only subtraction tries the から form, and only when no target was written.
  if (sign < 0 && reader::TrimSpaces(target).empty()) {
    // ＡからＢを引け reads as naturally as ＡにＢを引け.
    target = u"から";
    BindParticles(statement, {&target});
  }
  if (reader::TrimSpaces(target).empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  // With no amount written, 足せ adds 1 and 引け takes away 1.
  double amount = 1;
  if (!reader::TrimSpaces(statement.Operand).empty()) {
    const Text value = engine.EvaluatePhrase(statement.Operand);
    if (!IsNumericText(value)) {
      engine.ReportError(8, kWarningIcon, value);
      return;
    }
    amount = ToNumber(value);
  }
  const std::optional<Text> current = ReadTarget(engine, target);
  if (!current || !IsNumericText(*current)) {
    // A missing variable or one without a number is a mistake in the program, not a zero.
    engine.ReportError(8, kWarningIcon, target);
    return;
  }
  // Example: the variable holds "5" and 引け is given 2, so 5 + (-1)*2 = 3.
  const double result = ToNumber(*current) + sign * amount;
  // An overflow such as 1e308 + 1e308 gives infinity; it is reported and the variable keeps its
  // old value.
  if (!std::isfinite(result)) {
    engine.ReportError(11, kWarningIcon, target);
    return;
  }
  engine.StoreVariable(target, NumberText(result));
}

Text Lowered(TextView text) {
  Text lowered(text);
  for (char16_t& c : lowered) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lowered;
}

struct MemberType {
  TextView word;
  int size;
  TextView typeName;
};
constexpr MemberType kMemberTypes[] = {
    {u"long", 4, u""},   {u"string", 4, u""},       {u"dword", 4, u""},  {u"lparam", 4, u""},
    {u"integer", 2, u""}, {u"int", 2, u""},          {u"double", 8, u"Double"},
    {u"float", 4, u"Single"}, {u"single", 4, u"Single"},
};

}  // namespace

void Put(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text& target = statement.Target;
  if (reader::TrimSpaces(target).empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  // The lookup uses the name with any index removed, so an indexed reference to a setting is
  // refused as well.
  if (engine.registries().Settings.Find(ParseIndexedName(target).name)) {
    engine.ReportError(12, kStopIcon, target);
    return;
  }
  engine.StoreVariable(target, engine.EvaluatePhrase(statement.Operand));
}

void Calculate(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // When the operand names a variable, the expression is that variable's text rather than the
  // operand.
  const Text* variable = engine.FindVariable(statement.Operand);
  Text expression = variable ? *variable : statement.Operand;
  // A quoted expression means the expression inside, not an operand 「1 that counts as 0.
  if (!variable && expression.size() >= 2 && expression.front() == u'「' && expression.back() == u'」' &&
      expression.find_first_of(u"「」", 1) == expression.size() - 1) {
    expression = expression.substr(1, expression.size() - 2);
  }
  engine.Answer = NumberText(engine.EvaluateArithmetic(expression));
}

void Add(Statement& statement, ProgramContext& context) { AddTo(statement, *context.Engine, +1); }

void Subtract(Statement& statement, ProgramContext& context) { AddTo(statement, *context.Engine, -1); }

void Swap(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text first = u"と";
  BindParticles(statement, {&first});
  const Text second = statement.Operand;
  if (reader::TrimSpaces(first).empty() || reader::TrimSpaces(second).empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  // Both values are read before either store; storing first would make the second read see the new
  // value.
  Text firstValue = engine.EvaluatePhrase(first);
  Text secondValue = engine.EvaluatePhrase(second);
  engine.StoreVariable(first, std::move(secondValue));
  engine.StoreVariable(second, std::move(firstValue));
}

void StoreInDictionary(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const TextView place = reader::TrimSpaces(statement.Target);
  if (place.empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  // The place is split at its first の outside brackets. The part before it is the variable and the
  // part after it is evaluated as the key: 設定の「色」 stores into 設定 under 色.
  const size_t of = reader::FindFirstOutside(place, u"の", kPlacePairs);
  const TextView name = of == TextView::npos ? TextView() : reader::TrimSpaces(place.substr(0, of));
  if (name.empty()) {
    // Without "の" there is no dictionary to store into: 辞書保存 needs 変数名の鍵.
    engine.ReportError(25, kWarningIcon, Text(place));
    return;
  }
  // A missing variable starts an empty dictionary instead of being an error.
  const Text dictionary = ReadTarget(engine, name).value_or(Text());
  const Text key = engine.EvaluatePhrase(place.substr(of + 1));
  const Text value = engine.EvaluatePhrase(statement.Operand);
  engine.StoreVariable(name, DictSet(dictionary, key, value));
}

void InitialiseStructure(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // The で phrase gives the member list. The として phrase is bound as well, but its value is never
  // read.
  Text memberPhrase = u"で";
  Text unused = u"として";
  BindParticles(statement, {&memberPhrase, &unused});
  const Text variable = reader::Trimmed(statement.Operand);
  if (variable.empty()) {
    engine.ReportError(25, kWarningIcon);
    return;
  }
  if (reader::TrimSpaces(memberPhrase).empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  Text dictionary = ReadTarget(engine, variable).value_or(Text());
  std::vector<Text> keys, sizes, types;
  double total = 0;
  for (const Text& item : ListToItems(engine.EvaluatePhrase(memberPhrase))) {
    const size_t equals = item.find(u'=');
    // An item without "=" adds an empty key, size and type, which keeps the three lists aligned
    // position by position; no member is added to the dictionary.
    if (equals == Text::npos) {
      keys.emplace_back();
      sizes.emplace_back();
      types.emplace_back();
      continue;
    }
    const Text member(TrimBlanks(TextView(item).substr(0, equals)));
    const TextView typeText = TrimBlanks(TextView(item).substr(equals + 1));
    // Lowered changes only ASCII A..Z, so the type words match in any ASCII case.
    const Text type = Lowered(typeText);
    double size = 0;
    TextView typeName;
    bool known = false;
    for (const MemberType& entry : kMemberTypes) {
      if (type == entry.word) {
        size = entry.size;
        typeName = entry.typeName;
        known = true;
      }
    }
    // Example: "x=long,buf=10,y=double" gives keys x,buf,y, sizes 4,10,8, types ,,Double and a
    // __Total of 22. An unknown word that is not a number counts as 0.
    if (!known) size = std::nearbyint(ToNumber(typeText));  // a byte count
    // Each declared member is set to an empty value.
    dictionary = DictSet(dictionary, member, u"");
    keys.push_back(member);
    sizes.push_back(NumberText(size));
    types.emplace_back(typeName);
    total += size;
  }
  // The layout is kept in the dictionary itself under these four keys, each a comma list in member
  // order.
  dictionary = DictSet(dictionary, u"__Keys", ItemsToList(keys, u","));
  dictionary = DictSet(dictionary, u"__Size", ItemsToList(sizes, u","));
  dictionary = DictSet(dictionary, u"__Type", ItemsToList(types, u","));
  dictionary = DictSet(dictionary, u"__Total", NumberText(total));
  engine.StoreVariable(variable, std::move(dictionary));
}

void DictionaryValue(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> parts = SplitArguments(argument);
  // The first argument is the dictionary phrase and the second the key, and both are evaluated.
  if (parts.size() < 2) {
    engine.ReportError(34, kWarningIcon);
    return;
  }
  const Text dictionary = engine.EvaluatePhrase(parts[0]);
  result = DictGet(dictionary, engine.EvaluatePhrase(parts[1]));
}

void DictionaryKeys(Text& result, const Text& argument, Engine& engine) {
  result = ItemsToList(DictKeys(engine.EvaluatePhrase(argument)), u",");
}

void LocalVariables(Statement& statement, Engine& engine) {
  VariableTable& locals = engine.MakeLocals();
  Text names = statement.Operand;
  // Names are split on commas only after the separators have been normalised.
  NormaliseListSeparators(names);
  size_t start = 0;
  for (;;) {
    const size_t comma = names.find(u',', start);
    const TextView name = TrimBlanks(TextView(names).substr(start, comma == Text::npos ? Text::npos : comma - start));
    // A name that is already local keeps its value.
    if (!name.empty()) locals.Add(name);
    if (comma == Text::npos) break;
    start = comma + 1;
  }
}

}  // namespace rvk::library::variables
