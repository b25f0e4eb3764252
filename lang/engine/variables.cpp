#include "lang/engine/variables.h"

#include "lang/engine/registry.h"

namespace rvk::engine {

const Text* VariableTable::Find(TextView name) const {
  const auto found = values_.find(FoldKey(name));
  return found == values_.end() ? nullptr : &found->second;
}

void VariableTable::Set(TextView name, Text value) { values_[FoldKey(name)] = std::move(value); }

}  // namespace rvk::engine
