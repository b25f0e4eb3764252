/*
 * Turns each table row into registry entries and answers look-ups by name. Register splits a row's
 * comma-separated names into separate entries that share the row's handler, flags and particles.
 * Add files each entry under its case-folded name, keeping entries in registration order. Find is
 * an exact folded look-up; FindInside scans every entry in that order. Get builds the three
 * registries once, from the command, function and setting tables in turn.
 */
#include "lang/engine/registry.h"

#include "lang/tables/tables.h"
#include "lang/text/comma_list.h"

namespace rvk::engine {

Text FoldKey(TextView name) {
  Text key(name);
  for (auto& c : key) c = FoldCharacter(c);
  return key;
}

template <class Handler>
void Registry::Register(Handler handler, TextView names, int16_t flags, TextView particles) {
  const std::vector<Text> joshi = SplitAtCommas(particles);
  // A row that gives particles but no flags gets one less than its particle count: "を,に,で" splits
  // into three particles, so flags becomes 2.
  if (!joshi.empty() && flags == 0) flags = static_cast<int16_t>(joshi.size() - 1);
  for (Text& name : SplitAtCommas(names)) {
    xxCmdData entry;
    entry.Name = std::move(name);
    entry.Flags = flags;
    entry.Joshi = joshi;
    // A null handler leaves FuncPnt empty (monostate), which is how a name this build lacks is
    // told apart from one it can run.
    if (handler) entry.FuncPnt = handler;
    Add(std::move(entry));
  }
}

// The template is defined in this file, so each handler type the tables use must be instantiated
// here.
template void Registry::Register(CommandHandler, TextView, int16_t, TextView);
template void Registry::Register(FunctionHandler, TextView, int16_t, TextView);
template void Registry::Register(SettingHandler, TextView, int16_t, TextView);

void Registry::Add(xxCmdData entry) {
  const Text key = FoldKey(entry.Name);
  if (index_.contains(key)) return;  // names are unique within a registry; the first registration stands
  index_.emplace(key, entries_.size());
  entries_.push_back(std::move(entry));
}

const xxCmdData* Registry::Find(TextView name) const {
  const auto found = index_.find(FoldKey(name));
  return found == index_.end() ? nullptr : &entries_[found->second];
}

const xxCmdData* Registry::FindInside(TextView verb) const {
  const Text folded = FoldKey(verb);
  for (const xxCmdData& entry : entries_) {
    // Linear in the number of entries; the first match in registration order wins, so a name
    // registered earlier beats any later name that also occurs inside the verb.
    if (folded.find(FoldKey(entry.Name)) != Text::npos) return &entry;
  }
  return nullptr;
}

namespace {

template <class Row>
void Fill(Registry& registry, std::span<const Row> rows) {
  for (const Row& row : rows) registry.Register(row.handler, row.names, row.flags, row.particles);
}

}  // namespace

const Registries& Registries::Get() {
  // A function-local static is initialised once, on the first call, even with concurrent callers;
  // after that the registries are only read.
  static const Registries registries = [] {
    Registries built;
    Fill(built.Commands, tables::CommandTable());
    Fill(built.Functions, tables::FunctionTable());
    Fill(built.Settings, tables::SettingTable());
    return built;
  }();
  return registries;
}

}  // namespace rvk::engine
