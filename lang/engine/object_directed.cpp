// Statements and properties addressed to the hosting application (呼び出し元) or to a plug-in: ＦＴＰの接続,
// 呼び出し元の保存, メールの宛先は「…」. They are offered to the host or the plug-in before the registries and the
// object system, at every execution, since the object may come or go during the run.
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::engine {

namespace {

constexpr TextView kHostObject = u"呼び出し元";

// The first "の" after the first character that is not inside （ ） or 「 」.
size_t FindOf(TextView text) {
  if (text.size() < 2) return TextView::npos;
  return reader::FindFirstOutside(text, u"の", reader::kCommentPairs, 1);
}

struct PropertyPath {
  Text object;
  Text item;
};

std::optional<PropertyPath> SplitPath(TextView path) {
  const size_t of = FindOf(path);
  if (of == TextView::npos || of + 1 >= path.size()) return std::nullopt;
  return PropertyPath{reader::Trimmed(path.substr(0, of)), reader::Trimmed(path.substr(of + 1))};
}

}  // namespace

bool Engine::RunObjectDirected(Statement& statement) {
  Text head;
  Text argument;
  Text verb = statement.Verb;
  const size_t inVerb = FindOf(statement.Verb);
  if (inVerb != TextView::npos) {
    head = statement.Verb.substr(0, inVerb);
    verb = statement.Verb.substr(inVerb + 1);
    argument = statement.Operand;
  } else if (const size_t inText = FindOf(statement.Text); inText != TextView::npos) {
    head = statement.Text.substr(0, inText);
    if (statement.Operand.size() > head.size() + 1) argument = statement.Operand.substr(head.size() + 1);
  } else {
    head = statement.Operand;
  }
  head = reader::Trimmed(head);
  if (head.empty()) return false;
  if (Plugins && Plugins->Names(head)) return Plugins->RunCommand(head, verb, argument);
  if (Host && head == kHostObject) return Host->Command(verb, argument);
  return false;
}

bool Engine::GetOutsideProperty(const Text& path, const Text& argument, Text& result) {
  const std::optional<PropertyPath> split = SplitPath(path);
  if (!split) return false;
  if (Host && split->object == kHostObject) {
    const Text item = argument.empty() ? split->item : split->item + u"（" + argument + u"）";
    if (!Host->Get(item, result) || result == u"True") {
      ReportError(102, kInformationIcon, item);
      result.clear();
    }
    return true;
  }
  if (!Plugins || !Plugins->Names(split->object)) return false;
  std::optional<Text> value = Plugins->GetProperty(split->object, split->item, argument);
  // A control plug-in's box serves the properties every control has.
  if (!value && Plugins->HasHostBox(split->object)) return false;
  if (!value) {
    ReportError(102, kInformationIcon, split->item);
    value.emplace();
  }
  result = std::move(*value);
  return true;
}

bool Engine::SetOutsideProperty(const Text& path, const Text& valuePhrase) {
  const std::optional<PropertyPath> split = SplitPath(path);
  if (!split) return false;
  const bool host = Host && split->object == kHostObject;
  if (!host && (!Plugins || !Plugins->Names(split->object))) return false;
  const Text value = EvaluatePhrase(valuePhrase);
  const double number = ToNumber(value);
  const bool known = host ? Host->Set(split->item, value, number, valuePhrase)
                          : Plugins->SetProperty(split->object, split->item, value, number, valuePhrase);
  if (!known && !host && Plugins->HasHostBox(split->object)) return false;
  if (!known) ReportError(102, kInformationIcon, split->item);
  return true;
}

}  // namespace rvk::engine
