// Binding argument phrases: to the particles of a command, of a function call, of a user procedure.
#pragma once

#include <initializer_list>
#include <vector>

#include "lang/engine/registry.h"

namespace rvk::engine {

// For command handlers: each variable holds a particle on entry and the phrase it marks in the statement on
// return (unevaluated, trimmed), or "" when the particle does not occur. "に" and "へ" are the same particle.
void BindParticles(Statement& statement, std::initializer_list<Text*> particleVariables);

// The particle binder of function calls: one phrase per entry of entry.Joshi, or, when fewer particles are found
// than entry.Flags asks for, the positional parts of the argument text.
std::vector<Text> BindCallArguments(TextView argumentText, const xxCmdData& entry);

// A positional argument list: "、" and "，" count as ",", commas inside （ ） or 「 」 separate nothing, and a
// comma at the very start or right after another comma stays in the next part.
std::vector<Text> SplitPositional(TextView argumentText);

// The comma-list reader of handlers: parts separated by top-level ",", "、" or "，", cut from the text as written
// (so a "、" inside a part survives). Unevaluated.
std::vector<Text> SplitArguments(TextView text);

// The first "," at or after 0-based `start` that is not inside （ ） or 「 」 ("、" and "，" too when `normalise`);
// npos when there is none.
size_t NextTopLevelComma(TextView text, size_t start, bool normalise);

}  // namespace rvk::engine
