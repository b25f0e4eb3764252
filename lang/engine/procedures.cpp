/*
 * Keeps user procedures in a vector with a name index. Add and Find both key by the name without
 * one leading "!", so "!a" and "a" share one slot. A later Add replaces the earlier procedure in
 * place and keeps its position.
 */
#include "lang/engine/procedures.h"

namespace rvk::engine {

namespace {

TextView ProcedureKey(TextView name) {
  if (!name.empty() && name.front() == u'!') name.remove_prefix(1);
  return name;
}

}  // namespace

void ProcedureTable::Clear() {
  procedures_.clear();
  index_.clear();
}

void ProcedureTable::Add(xxCmdData procedure) {
  const Text key(ProcedureKey(procedure.Name));
  if (const auto found = index_.find(key); found != index_.end()) {
    procedures_[found->second] = std::move(procedure);
    return;
  }
  index_.emplace(key, procedures_.size());
  procedures_.push_back(std::move(procedure));
}

const xxCmdData* ProcedureTable::Find(TextView name) const {
  const auto found = index_.find(ProcedureKey(name));
  return found == index_.end() ? nullptr : &procedures_[found->second];
}

}  // namespace rvk::engine
