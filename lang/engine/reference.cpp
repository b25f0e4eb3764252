/*
 * Builds the language reference once per process. The built-in descriptions text is parsed into a
 * description map and a reading map. The command, function and setting tables then become entries
 * that carry names, readings, particles, argument counts and descriptions. Parsing and building
 * each sit in a function-local static, so the first caller does the work and later callers share
 * the result. Mismatches between the tables and the descriptions are collected as problem strings
 * rather than stopping the build; the public functions look entries up, suggest near names and
 * format one entry or the whole reference.
 */
#include "lang/engine/reference.h"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>

#include "lang/engine/name_suggestions.h"
#include "lang/engine/registry.h"
#include "lang/reader/brackets.h"
#include "lang/tables/tables.h"
#include "lang/text/comma_list.h"
#include "lang/text/utf.h"

namespace rvk::engine {

// docs/reference/descriptions.tsv, built in (the build generates its definition).
extern const char kReferenceDescriptions[];

namespace {

// SplitExample cuts a description at the first occurrence of this mark only.
constexpr std::u16string_view kExampleMark = u"例:";

struct Descriptions {
  // Keyed by kind and main name, so a command and a function with the same name each get their own
  // description.
  std::map<std::pair<ReferenceKind, Text>, Text> text;
  std::map<Text, Text> readingOf;  // first name of a reading row → the main name it reads
  std::vector<std::string> problems;
};

// Each line must hold a kind, a name and a description separated by exactly two tabs, for example
// "command\tX\tY" giving text[{kCommand, X}] = Y. A blank line or one starting with '#' is
// skipped. Every other bad line is reported with its 1-based number and dropped.
const Descriptions& ParsedDescriptions() {
  static const Descriptions parsed = [] {
    Descriptions d;
    const std::string_view file(kReferenceDescriptions);
    size_t number = 0;
    for (size_t start = 0; start < file.size();) {
      size_t end = file.find('\n', start);
      if (end == std::string_view::npos) end = file.size();
      const std::string_view line = file.substr(start, end - start);
      // After the last line, start becomes file.size() + 1, which ends the loop.
      start = end + 1;
      ++number;
      if (line.empty() || line.front() == '#') continue;
      const size_t first = line.find('\t');
      const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
      const std::string where = "descriptions.tsv:" + std::to_string(number) + ": ";
      // second is npos both when the second tab is missing and when there is no tab at all, so one
      // test catches too few columns; the extra find catches too many.
      if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) {
        d.problems.push_back(where + "not three columns separated by tabs");
        continue;
      }
      const std::string_view kind = line.substr(0, first);
      const Text name = text::FromUtf8(line.substr(first + 1, second - first - 1));
      const Text value = text::FromUtf8(line.substr(second + 1));
      if (name.empty() || value.empty()) {
        d.problems.push_back(where + "empty name or description");
        continue;
      }
      if (kind == "reading") {
        // A later reading row for the same first name silently overwrites the earlier one.
        d.readingOf[name] = value;
        continue;
      }
      ReferenceKind parsedKind;
      if (kind == "command") {
        parsedKind = ReferenceKind::kCommand;
      } else if (kind == "function") {
        parsedKind = ReferenceKind::kFunction;
      } else if (kind == "setting") {
        parsedKind = ReferenceKind::kSetting;
      } else {
        d.problems.push_back(where + "unknown kind " + std::string(kind));
        continue;
      }
      // emplace keeps the first description of a kind and name, and the duplicate is only
      // reported.
      if (!d.text.emplace(std::pair{parsedKind, name}, value).second) {
        d.problems.push_back(where + "second description of " + text::ToUtf8(name));
      }
    }
    return d;
  }();
  return parsed;
}

struct Reference {
  std::vector<ReferenceEntry> entries;
  std::vector<std::string> problems;
};

template <class Row>
void AddRows(Reference& reference, std::span<const Row> rows, ReferenceKind kind, const Registry& registry) {
  const Descriptions& descriptions = ParsedDescriptions();
  for (const Row& row : rows) {
    std::vector<Text> names = SplitAtCommas(row.names);
    if (names.empty()) continue;
    if (kind == ReferenceKind::kCommand) {
      if (const auto reading = descriptions.readingOf.find(names.front());
          reading != descriptions.readingOf.end()) {
        ReferenceEntry* main = nullptr;
        for (ReferenceEntry& entry : reference.entries) {
          // No break: if several entries match, the last one gets the readings.
          if (entry.kind == kind && entry.names.front() == reading->second) main = &entry;
        }
        if (!main) {
          reference.problems.push_back("reading " + text::ToUtf8(names.front()) + " belongs to no command " +
                                       text::ToUtf8(reading->second));
          continue;
        }
        main->readings.insert(main->readings.end(), names.begin(), names.end());
        continue;
      }
    }
    ReferenceEntry entry;
    entry.kind = kind;
    entry.particles = SplitAtCommas(row.particles);
    const xxCmdData* registered = registry.Find(names.front());
    // The registry's Flags win over the row's own, so the shown argument count follows what is
    // registered.
    entry.flags = registered ? registered->Flags : row.flags;
    // A row without a handler still gets an entry; it is only marked as not available.
    entry.available = row.handler != nullptr;
    if (const auto found = descriptions.text.find({kind, names.front()}); found != descriptions.text.end()) {
      entry.description = found->second;
    } else {
      reference.problems.push_back("no description of the " + text::ToUtf8(KindWord(kind)) + " " +
                                   text::ToUtf8(names.front()));
    }
    entry.names = std::move(names);
    reference.entries.push_back(std::move(entry));
  }
}

const Reference& BuiltReference() {
  static const Reference built = [] {
    Reference reference;
    const Registries& registries = Registries::Get();
    AddRows(reference, tables::CommandTable(), ReferenceKind::kCommand, registries.Commands);
    AddRows(reference, tables::FunctionTable(), ReferenceKind::kFunction, registries.Functions);
    AddRows(reference, tables::SettingTable(), ReferenceKind::kSetting, registries.Settings);
    const Descriptions& descriptions = ParsedDescriptions();
    // Description-file problems are placed before the table problems found while adding rows.
    reference.problems.insert(reference.problems.begin(), descriptions.problems.begin(),
                              descriptions.problems.end());
    // Each description and each reading row is checked against all entries; one that matched none
    // is reported.
    for (const auto& [key, text] : descriptions.text) {
      bool used = false;
      for (const ReferenceEntry& entry : reference.entries) {
        used |= entry.kind == key.first && entry.names.front() == key.second;
      }
      if (!used) {
        reference.problems.push_back("description of " + text::ToUtf8(key.second) + ", which is no registered " +
                                     text::ToUtf8(KindWord(key.first)) + " main name");
      }
    }
    for (const auto& [reading, main] : descriptions.readingOf) {
      bool used = false;
      for (const ReferenceEntry& entry : reference.entries) {
        // A reading counts as used only if an entry whose main name is its target actually lists
        // it.
        used |= !entry.readings.empty() && entry.names.front() == main &&
                std::find(entry.readings.begin(), entry.readings.end(), reading) != entry.readings.end();
      }
      if (!used) reference.problems.push_back("reading " + text::ToUtf8(reading) + " is no reading row");
    }
    return reference;
  }();
  return built;
}

Text Joined(const std::vector<Text>& parts, TextView separator) {
  Text joined;
  for (const Text& part : parts) {
    // The separator is only added once something has been joined, so leading empty parts add none:
    // {"", "a"} joined with "、" gives "a".
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

// The description without its example, and the example ("" when there is none).
std::pair<Text, Text> SplitExample(const Text& description) {
  const size_t at = description.find(kExampleMark);
  if (at == Text::npos) return {description, {}};
  const TextView view(description);
  // Both halves are trimmed; the example is everything after the mark, including any later marks.
  return {Text(reader::TrimSpaces(view.substr(0, at))), Text(reader::TrimSpaces(view.substr(at + kExampleMark.size())))};
}

}  // namespace

TextView KindWord(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::kCommand: return u"命令";
    case ReferenceKind::kFunction: return u"関数";
    case ReferenceKind::kSetting: return u"設定";
  }
  // Reached only for a value outside the three kinds.
  return u"";
}

const std::vector<ReferenceEntry>& ReferenceEntries() { return BuiltReference().entries; }

std::vector<std::string> ReferenceProblems() { return BuiltReference().problems; }

// Compares with FoldedEqual against every name and reading, so one name can return several
// entries, such as a command and a function spelled alike.
std::vector<const ReferenceEntry*> FindReference(TextView name) {
  std::vector<const ReferenceEntry*> found;
  const FoldedEqual equal;
  for (const ReferenceEntry& entry : ReferenceEntries()) {
    bool matches = false;
    for (const Text& candidate : entry.names) matches |= equal(candidate, name);
    for (const Text& candidate : entry.readings) matches |= equal(candidate, name);
    if (matches) found.push_back(&entry);
  }
  return found;
}

// Candidates are views into the static entries, which outlive the result.
std::vector<Text> NearestReferenceNames(TextView name, size_t most) {
  std::vector<TextView> candidates;
  for (const ReferenceEntry& entry : ReferenceEntries()) {
    for (const Text& candidate : entry.names) candidates.emplace_back(candidate);
    for (const Text& candidate : entry.readings) candidates.emplace_back(candidate);
  }
  std::vector<Text> nearest = NearestNames(name, candidates, most);
  // Then names that hold the word: ファイル → ファイル一覧, ファイルサイズ …
  if (name.size() >= 2) {
    for (const TextView candidate : candidates) {
      if (nearest.size() >= most) break;
      if (candidate != name && candidate.find(name) != TextView::npos &&
          std::find(nearest.begin(), nearest.end(), candidate) == nearest.end()) {
        nearest.emplace_back(candidate);
      }
    }
  }
  return nearest;
}

std::string FormatReferenceEntry(const ReferenceEntry& entry) {
  std::string out = text::ToUtf8(entry.names.front()) + "（" + text::ToUtf8(KindWord(entry.kind)) + "）\n";
  // AddRows never adds an entry with no names, so front() and begin() + 1 are valid here.
  std::vector<Text> others(entry.names.begin() + 1, entry.names.end());
  others.insert(others.end(), entry.readings.begin(), entry.readings.end());
  if (!others.empty()) out += "  別名・読み: " + text::ToUtf8(Joined(others, u"、")) + "\n";
  if (!entry.particles.empty()) out += "  助詞: " + text::ToUtf8(Joined(entry.particles, u"、")) + "\n";
  // Zero or negative flags print no argument count.
  if (entry.flags > 0) out += "  引数の数: " + std::to_string(entry.flags) + "\n";
  const auto [description, example] = SplitExample(entry.description);
  if (!description.empty()) out += "  " + text::ToUtf8(description) + "\n";
  if (!example.empty()) out += "  例: " + text::ToUtf8(example) + "\n";
  if (!entry.available) out += "  このビルドではまだ使えません。(not available in this build)\n";
  return out;
}

std::string ReferenceMarkdown() {
  std::string out =
      "# Ruvaki リファレンス\n\n"
      "命令・関数・設定のすべてです。名前・読み・助詞は実行環境の表から、説明は docs/reference/descriptions.tsv から"
      "作っています（`rvkrun --man > docs/reference.md` で作り直せます）。一つだけ見るときは `rvkrun --man 名前`。"
      "「未実装」の印があるものは、このビルドでは「まだ使えません」と報告します。\n";
  // One Markdown table per kind, always in the order command, function, setting, each listing its
  // entries in build order.
  for (const ReferenceKind kind : {ReferenceKind::kCommand, ReferenceKind::kFunction, ReferenceKind::kSetting}) {
    out += "\n## " + text::ToUtf8(KindWord(kind)) + "\n\n| 名前 | 別名・読み | 助詞 | 説明 |\n|---|---|---|---|\n";
    for (const ReferenceEntry& entry : ReferenceEntries()) {
      if (entry.kind != kind) continue;
      std::vector<Text> others(entry.names.begin() + 1, entry.names.end());
      others.insert(others.end(), entry.readings.begin(), entry.readings.end());
      Text description = entry.description;
      // Only the Markdown copy gets the not-implemented mark; the entry's description itself is
      // unchanged.
      if (!entry.available) description += u"（未実装）";
      out += "| " + text::ToUtf8(entry.names.front()) + " | " + text::ToUtf8(Joined(others, u"、")) + " | " +
             text::ToUtf8(Joined(entry.particles, u"、")) + " | " + text::ToUtf8(description) + " |\n";
    }
  }
  return out;
}

}  // namespace rvk::engine
