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
  entries_.clear();
}

}  // namespace rvk::engine
