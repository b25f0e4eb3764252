// Variable tables: names compared without regard to letter case, entries kept in the order they were made.
#pragma once

#include <deque>
#include <unordered_map>

#include "lang/text/text.h"

namespace rvk::engine {

struct VariableEntry {
  Text Name;  // as first written
  Text Value;
};

class VariableTable {
 public:
  const Text* Find(TextView name) const;
  Text* Find(TextView name);
  // Sets the value, adding the entry when the name is new.
  void Set(TextView name, Text value);
  // Adds an entry with an empty value; false (and nothing changes) when the name is already there.
  bool Add(TextView name);
  bool Contains(TextView name) const { return Find(name) != nullptr; }
  void Clear();
  // In the order the entries were made. Entries are never removed during a run.
  const std::deque<VariableEntry>& Entries() const { return entries_; }

 private:
  std::deque<VariableEntry> entries_;
  std::unordered_map<Text, size_t> index_;
};

}  // namespace rvk::engine
