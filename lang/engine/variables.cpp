/*
 * Keeps a VariableTable's first entries in the inline array and later ones in separately allocated
 * more_ entries, so every entry keeps its address and index_ can point at it. Search scans in
 * order while fewer than kIndexFrom entries exist and uses index_ from then on. Entry fills index_
 * in one pass when the count reaches kIndexFrom and adds each later entry as it is made.
 */
#include "lang/engine/variables.h"

namespace rvk::engine {

VariableEntry* VariableTable::Search(TextView name) const {
  if (count_ < kIndexFrom) {
    const FoldedEqual same;
    for (size_t i = 0; i < count_; ++i) {
      if (same(At(i).Name, name)) return &At(i);
    }
    return nullptr;
  }
  const auto found = index_.find(name);
  return found == index_.end() ? nullptr : found->second;
}

const VariableEntry* VariableTable::FindEntry(TextView name) const { return Search(name); }

VariableEntry* VariableTable::FindEntry(TextView name) { return Search(name); }

const Text* VariableTable::Find(TextView name) const {
  const VariableEntry* entry = Search(name);
  return entry ? &entry->value.text() : nullptr;
}

Text* VariableTable::Find(TextView name) {
  VariableEntry* entry = Search(name);
  return entry ? &entry->value.Writable() : nullptr;
}

VariableEntry& VariableTable::Entry(TextView name) {
  if (VariableEntry* entry = Search(name)) return *entry;
  // From the fifth entry on (kInlineEntries is 4), each new entry gets its own allocation in more_
  // before At can reach it.
  if (count_ >= kInlineEntries) more_.push_back(std::make_unique<VariableEntry>());
  VariableEntry& added = At(count_++);
  added.Name = Text(name);
  if (count_ == kIndexFrom) {
    for (size_t i = 0; i < count_; ++i) index_.emplace(At(i).Name, &At(i));
  } else if (count_ > kIndexFrom) {
    index_.emplace(added.Name, &added);
  }
  return added;
}

void VariableTable::Set(TextView name, Text value) { Entry(name).value.Set(std::move(value)); }

void VariableTable::SetWithNumber(TextView name, Text value, double number) {
  Entry(name).value.SetWithNumber(std::move(value), number);
}

void VariableTable::SetWithNumber(TextView name, TextView value, double number) {
  Entry(name).value.SetWithNumber(value, number);
}

void VariableTable::SetWholeNumber(TextView name, double number) { Entry(name).value.SetWholeNumber(number); }

void VariableTable::SetShared(TextView name, const engine::Value& value) { Entry(name).value = value; }

bool VariableTable::Add(TextView name) {
  if (Search(name)) return false;
  Entry(name);
  return true;
}

void VariableTable::Clear() {
  index_.clear();
  more_.clear();
  // Inline entries are reset rather than freed: their names and values are dropped while the slots
  // stay for reuse.
  for (VariableEntry& entry : inline_) entry = VariableEntry();
  count_ = 0;
}

}  // namespace rvk::engine
