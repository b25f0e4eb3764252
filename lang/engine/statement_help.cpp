/*
 * Builds editor help for one statement line. The trimmed line is classified against the settings
 * registry. Assignments, conditions, compound lines, procedure headers, ends and labels get a
 * fixed sentence. A setting or command is described from its registry entry: the kind word, the
 * name with its aliases (entries with the same handler), its particles, a note when this build
 * lacks it, and a reference line from the compiled-in table. Lines are joined with CR LF.
 */
#include "lang/engine/statement_help.h"

#include "lang/reader/brackets.h"
#include "lang/reader/statement_reader.h"

namespace rvk::engine {

namespace {

struct Reference {
  TextView name;
  TextView text;
};

// Our own reference lines, by main name. Names without a line are described from the registry alone.
constexpr Reference kReferences[] = {
#define RVK_REFERENCE(name, text) {name, text},
#include "lang/tables/reference.def"
#undef RVK_REFERENCE
};

bool SameHandler(const xxCmdData& a, const xxCmdData& b) {
  // Entries with no handler never count as the same, so names this build lacks are listed without
  // aliases.
  return a.FuncPnt.index() == b.FuncPnt.index() && a.FuncPnt.index() != 0 && a.FuncPnt == b.FuncPnt;
}

// "名前（ほかの名前、…）": the entry's name and every other name registered with the same handler.
Text NamesOf(const Registry& registry, const xxCmdData& entry) {
  Text names = u"「" + entry.Name + u"」";
  Text others;
  for (const xxCmdData& other : registry.Entries()) {
    // The entry itself and entries with the identical name are left out of the alias list.
    if (&other == &entry || other.Name == entry.Name || !SameHandler(other, entry)) continue;
    if (!others.empty()) others += u"、";
    others += other.Name;
  }
  if (!others.empty()) names += u"（別名: " + others + u"）";
  return names;
}

Text Describe(const Registry& registry, const xxCmdData& entry, TextView kind) {
  Text help = Text(kind) + NamesOf(registry, entry);
  // No particle line when there are none or the only particle is empty.
  if (!entry.Joshi.empty() && !(entry.Joshi.size() == 1 && entry.Joshi.front().empty())) {
    help += u"\r\n助詞: ";
    for (size_t i = 0; i < entry.Joshi.size(); ++i) {
      if (i > 0) help += u"、";
      help += entry.Joshi[i];
    }
  }
  if (std::holds_alternative<std::monostate>(entry.FuncPnt)) help += u"\r\nこのビルドではまだ使えません。";
  // The reference of the entry's main name (the first registered with the same handler).
  for (const xxCmdData& other : registry.Entries()) {
    // Scans every entry with the same handler in registration order, the entry itself included,
    // and uses the first that has reference text. An alias therefore shows its main name's line.
    if (!SameHandler(other, entry) && &other != &entry) continue;
    if (const TextView text = ReferenceText(other.Name); !text.empty()) {
      help += u"\r\n" + Text(text);
      break;
    }
  }
  return help;
}

}  // namespace

TextView ReferenceText(TextView name) {
  for (const Reference& reference : kReferences) {
    if (reference.name == name) return reference.text;
  }
  return {};
}

Text HelpForStatement(const Registries& registries, TextView statementText) {
  const TextView line = reader::TrimSpaces(statementText);
  if (line.empty()) return {};
  // Classifying against the settings registry is what lets a setting assignment resolve its entry
  // into statement.Handler.
  const Statement statement = reader::ClassifyLine(line, registries.Settings);
  switch (statement.Kind) {
    case StatementKind::SettingAssignStmt:
      return statement.Handler ? Describe(registries.Settings, *statement.Handler, u"設定") : Text();
    case StatementKind::VariableAssignStmt:
    case StatementKind::PropertyAssignStmt:
      return u"代入: 「" + statement.Verb + u"」に値を入れます。";
    case StatementKind::IfStmt:
      return u"条件: 「もし」の文です。";
    case StatementKind::CompoundStmt:
      return u"複文: 「。」で区切った命令を左から順に実行します。";
    case StatementKind::ProcedureHeaderStmt:
      // The procedure's name is taken as the line after its first four characters.
      return u"手順の定義: 「終わり」までが手順「" + Text(line.substr(4)) + u"」です。";
    case StatementKind::EndStmt:
      return u"「終わり」: 手順の定義の終わりです。";
    case StatementKind::LabelStmt:
      return u"ラベル: 「飛べ」の行き先です。";
    default:
      break;
  }
  const xxCmdData* command = registries.Commands.Find(statement.Verb);
  // The same order a run uses: an exact name first, then the first registered name inside the
  // verb.
  if (command == nullptr) command = registries.Commands.FindInside(statement.Verb);
  // A verb that reaches no command may still be a user procedure, which the registries do not
  // hold.
  if (command == nullptr) return u"「" + statement.Verb + u"」は命令ではありません（手順の呼び出しかもしれません）。";
  return Describe(registries.Commands, *command, u"命令");
}

}  // namespace rvk::engine
