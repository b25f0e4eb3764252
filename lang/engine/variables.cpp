#include "lang/engine/variables.h"

namespace rvk::engine {

VariableEntry* VariableTable::Search(TextView name) const {
  if (entries_.size() < kIndexFrom) {
    const FoldedEqual same;
    for (const auto& entry : entries_) {
      if (same(entry->Name, name)) return entry.get();
    }
    return nullptr;
  }
  const auto found = index_.find(name);
  return found == index_.end() ? nullptr : found->second;
}

const VariableEntry* VariableTable::FindEntry(TextView name) const { return Search(name); }

const Text* VariableTable::Find(TextView name) const {
  const VariableEntry* entry = Search(name);
  return entry ? &entry->Value : nullptr;
}

Text* VariableTable::Find(TextView name) {
  VariableEntry* entry = Search(name);
  if (!entry) return nullptr;
  entry->NumberKnown = false;
  return &entry->Value;
}

VariableEntry& VariableTable::Entry(TextView name) {
  if (VariableEntry* entry = Search(name)) return *entry;
  entries_.push_back(std::make_unique<VariableEntry>());
  VariableEntry& added = *entries_.back();
  added.Name = Text(name);
  if (entries_.size() == kIndexFrom) {
    for (const auto& entry : entries_) index_.emplace(entry->Name, entry.get());
  } else if (entries_.size() > kIndexFrom) {
    index_.emplace(added.Name, &added);
  }
  return added;
}

void VariableTable::Set(TextView name, Text value) {
  VariableEntry& entry = Entry(name);
  entry.Value = std::move(value);
  entry.NumberKnown = false;
}

void VariableTable::SetWithNumber(TextView name, Text value, double number) {
  VariableEntry& entry = Entry(name);
  entry.Value = std::move(value);
  entry.Number = number;
  entry.NumberKnown = true;
}

void VariableTable::SetWithNumber(TextView name, TextView value, double number) {
  VariableEntry& entry = Entry(name);
  entry.Value.assign(value);
  entry.Number = number;
  entry.NumberKnown = true;
}

bool VariableTable::Add(TextView name) {
  if (Search(name)) return false;
  Entry(name);
  return true;
}

void VariableTable::Clear() {
  index_.clear();
  entries_.clear();
}

}  // namespace rvk::engine
