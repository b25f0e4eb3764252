// Help on one statement for editors: what its verb reaches (a command, a setting, a user procedure, an
// assignment or a condition), the entry's other names and particles, and a line of reference text where the
// runtime has one. Built from the registries alone, so the host interface (GetForEditor) and a language server
// can both use it without an engine.
#pragma once

#include "lang/engine/registry.h"

namespace rvk::engine {

// Lines joined by CR LF; empty for an empty or comment line.
Text HelpForStatement(const Registries& registries, TextView statementText);

// The reference line for a registered name ("" when there is none).
TextView ReferenceText(TextView name);

}  // namespace rvk::engine
