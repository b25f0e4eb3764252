// The user-procedure table: filled before a run from the program's "手順は　" headers, later definitions winning.
// An entry is an xxCmdData with Num = its unit, FuncPnt = the index of its first body statement and Value = its
// parameter list text; Name is the name as written, with a leading "!" when it writes its parameters back.
#pragma once

#include <unordered_map>
#include <vector>

#include "lang/engine/registry.h"

namespace rvk::engine {

class ProcedureTable {
 public:
  void Clear();
  // Replaces an earlier procedure of the same name.
  void Add(xxCmdData procedure);
  // Found by the name as written or without its "!".
  const xxCmdData* Find(TextView name) const;
  bool Empty() const { return index_.empty(); }
  const std::vector<xxCmdData>& Entries() const { return procedures_; }

 private:
  std::vector<xxCmdData> procedures_;
  std::unordered_map<Text, size_t, FoldedHash, FoldedEqual> index_;
};

}  // namespace rvk::engine
