// The three registries of the language's vocabulary: commands, functions and settings.
//
// Each registry maps a name (one alias per key, keys compared without regard to letter case) to an entry holding
// the handler and the particles its arguments bind to. The registries are filled once from the tables in
// lang/tables/ and never change afterwards, so entries can be referenced by pointer for the life of the process.
// Registration order matters: a verb that is not a registered name reaches the first registered name inside it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "lang/engine/program.h"
#include "lang/text/text.h"

namespace rvk::engine {

class Engine;
struct ProgramContext;

using CommandHandler = void (*)(Statement&, ProgramContext&);
using FunctionHandler = void (*)(Text& result, const Text& argument, Engine&);
using SettingHandler = void (*)(Statement&, Engine&);

// One registry entry. The same record describes a user procedure (Num = unit, FuncPnt = first body statement,
// Value = parameter list) so that procedures and commands can be handled alike by the binders.
struct xxCmdData {
  Text Name;
  int16_t Num = 0;
  int16_t Flags = 0;
  std::vector<Text> Joshi;
  // Empty for a name whose subsystem is not in this build: calling it reports "not available".
  std::variant<std::monostate, CommandHandler, FunctionHandler, SettingHandler, int32_t> FuncPnt;
  Text Value;
};

// Folds a key for case-insensitive comparison: ASCII and full-width Latin letters to lower case.
Text FoldKey(TextView name);

inline char16_t FoldCharacter(char16_t c) {
  return ((c >= u'A' && c <= u'Z') || (c >= u'Ａ' && c <= u'Ｚ')) ? static_cast<char16_t>(c + 0x20) : c;
}

// Hash and equality of names compared as FoldKey compares them, for tables looked up on every statement: no
// folded copy is made per look-up.
struct FoldedHash {
  using is_transparent = void;
  size_t operator()(TextView name) const {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char16_t c : name) hash = (hash ^ FoldCharacter(c)) * 1099511628211ull;
    return static_cast<size_t>(hash);
  }
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(TextView a, TextView b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i] && FoldCharacter(a[i]) != FoldCharacter(b[i])) return false;
    }
    return true;
  }
};

class Registry {
 public:
  template <class Handler>
  void Register(Handler handler, TextView names, int16_t flags, TextView particles);
  void Add(xxCmdData entry);

  const xxCmdData* Find(TextView name) const;
  // The first entry, in registration order, whose name occurs anywhere inside `verb`.
  const xxCmdData* FindInside(TextView verb) const;

  const std::vector<xxCmdData>& Entries() const { return entries_; }

 private:
  std::vector<xxCmdData> entries_;
  std::unordered_map<Text, size_t> index_;
};

// A row of the command, function or setting table: names and particles are comma-separated texts, the first name
// being the main one. A null handler marks a name whose subsystem this build does not have yet.
template <class Handler>
struct TableRow {
  const char16_t* names;
  const char16_t* particles;
  int16_t flags;
  Handler handler;
};

using CommandRow = TableRow<CommandHandler>;
using FunctionRow = TableRow<FunctionHandler>;
using SettingRow = TableRow<SettingHandler>;

// The process-wide registries, built on first use from the tables in registration order.
struct Registries {
  Registry Commands;
  Registry Functions;
  Registry Settings;

  static const Registries& Get();
};

}  // namespace rvk::engine
