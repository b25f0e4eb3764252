// Variable tables: names compared without regard to letter case, entries kept in the order they were made.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "lang/engine/registry.h"
#include "lang/engine/value.h"
#include "lang/text/text.h"

namespace rvk::engine {

struct VariableEntry {
  Text Name;  // as first written
  engine::Value value;
};

class VariableTable {
 public:
  VariableTable() = default;
  // The first entries live inside the table and the index points at them: a table never moves.
  VariableTable(const VariableTable&) = delete;
  VariableTable& operator=(const VariableTable&) = delete;

  const Text* Find(TextView name) const;
  // For writing: the entry's remembered number and index are forgotten, as the caller may change the value.
  Text* Find(TextView name);
  const VariableEntry* FindEntry(TextView name) const;
  VariableEntry* FindEntry(TextView name);
  // The entry of `name`, made (empty) when the name is new.
  VariableEntry& Entry(TextView name);
  // Sets the value, adding the entry when the name is new.
  void Set(TextView name, Text value);
  // Sets a value known to read back as `number` (ToNumber(value) == number).
  void SetWithNumber(TextView name, Text value, double number);
  // The same, copying `value` into the entry's own buffer.
  void SetWithNumber(TextView name, TextView value, double number);
  // Sets a whole number that reads back exactly, its text written when first read.
  void SetWholeNumber(TextView name, double number);
  // Sets a value shared with another variable's (a procedure's parameter).
  void SetShared(TextView name, const engine::Value& value);
  // Adds an entry with an empty value; false (and nothing changes) when the name is already there.
  bool Add(TextView name);
  bool Contains(TextView name) const { return Search(name) != nullptr; }
  void Clear();
  size_t Size() const { return count_; }
  // Every entry in the order it was made (for a host's variable view).
  std::vector<const VariableEntry*> Entries() const {
    std::vector<const VariableEntry*> entries;
    entries.reserve(count_);
    for (size_t i = 0; i < count_; ++i) entries.push_back(&At(i));
    return entries;
  }

 private:
  // Tables of a few names (a procedure's parameters) are searched in order; larger ones get an index.
  static constexpr size_t kIndexFrom = 8;
  VariableEntry* Search(TextView name) const;
  VariableEntry& At(size_t i) const { return i < kInlineEntries ? inline_[i] : *more_[i - kInlineEntries]; }
  // Entries keep their addresses; they are never removed during a run. The first few live in the table itself,
  // so that binding a procedure's parameters allocates no entries.
  static constexpr size_t kInlineEntries = 4;
  mutable std::array<VariableEntry, kInlineEntries> inline_;
  size_t count_ = 0;
  std::vector<std::unique_ptr<VariableEntry>> more_;
  std::unordered_map<TextView, VariableEntry*, FoldedHash, FoldedEqual> index_;
};

}  // namespace rvk::engine
