// Variable tables: names compared without regard to letter case.
#pragma once

#include <unordered_map>

#include "lang/text/text.h"

namespace rvk::engine {

class VariableTable {
 public:
  const Text* Find(TextView name) const;
  void Set(TextView name, Text value);
  bool Contains(TextView name) const { return Find(name) != nullptr; }
  void Clear() { values_.clear(); }

 private:
  std::unordered_map<Text, Text> values_;
};

}  // namespace rvk::engine
