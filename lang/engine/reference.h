// The reference of the language's vocabulary: every registered command, function and setting with what the tables
// know of it (names, readings, particles, argument count, whether this build has it) and the one-line description
// we write for it in docs/reference/descriptions.tsv, which is built into the runtime.
//
// `rvkrun --man`, the language server's hover and the host interface's help for the editor all answer from here.
#pragma once

#include <string>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

enum class ReferenceKind { kCommand, kFunction, kSetting };

struct ReferenceEntry {
  ReferenceKind kind = ReferenceKind::kCommand;
  std::vector<Text> names;     // the names of its table row, the main name first
  std::vector<Text> readings;  // the names of the separate reading rows that run the same command
  std::vector<Text> particles;
  int flags = 0;               // the argument count the registry keeps for the row
  bool available = true;       // false: this build reports it as not available
  Text description;            // "" when none is written
};

// 命令, 関数 or 設定.
TextView KindWord(ReferenceKind kind);

// Every row of the three tables, in registration order (reading rows are folded into their command's entry).
const std::vector<ReferenceEntry>& ReferenceEntries();

// The entries that have `name` as a name or a reading (letter case ignored); a name may be both a command and a
// function.
std::vector<const ReferenceEntry*> FindReference(TextView name);

// Registered names close to `name`, for "not found" answers.
std::vector<Text> NearestReferenceNames(TextView name, size_t most = 5);

// One entry as `rvkrun --man` prints it: the name and kind, then indented lines, each ending in "\n".
std::string FormatReferenceEntry(const ReferenceEntry& entry);

// The whole reference as Markdown (docs/reference.md is this text).
std::string ReferenceMarkdown();

// What is wrong with the descriptions: rows without one, descriptions or readings that name no row, lines that
// cannot be read. Empty when the file and the tables agree.
std::vector<std::string> ReferenceProblems();

}  // namespace rvk::engine
