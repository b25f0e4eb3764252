#include "lang/engine/variables.h"

#include "lang/engine/registry.h"

namespace rvk::engine {

const Text* VariableTable::Find(TextView name) const {
  const auto found = index_.find(FoldKey(name));
  return found == index_.end() ? nullptr : &entries_[found->second].Value;
}

Text* VariableTable::Find(TextView name) {
  const auto found = index_.find(FoldKey(name));
  return found == index_.end() ? nullptr : &entries_[found->second].Value;
}

void VariableTable::Set(TextView name, Text value) {
  const auto [found, added] = index_.try_emplace(FoldKey(name), entries_.size());
  if (added) entries_.push_back({Text(name), {}});
  entries_[found->second].Value = std::move(value);
}

bool VariableTable::Add(TextView name) {
  const auto [found, added] = index_.try_emplace(FoldKey(name), entries_.size());
  if (added) entries_.push_back({Text(name), {}});
  return added;
}

void VariableTable::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace rvk::engine
