// The particle split: finds the particles of a statement, encloses each in mark characters and binds the phrase
// before each particle to it.
//
// Each particle is searched from the end of the statement, outside brackets, so a particle character that also
// occurs inside a phrase is found at its last occurrence; phrases that hold particle characters are quoted.
// Marks accumulate in MarkedText: a handler that binds further particles sees the earlier ones as well.
#pragma once

#include <vector>

#include "lang/engine/program.h"

namespace rvk::reader {

// Updates MarkedText, Operand ("を"), Target ("へ"/"に"), Verb (the last part) and Args (one phrase per entry of
// `particles`, "" for a particle that does not occur). Entries equal to "に" become "へ". Returns the split parts:
// phrase, particle, phrase, particle, ..., verb part.
std::vector<Text> SplitParticles(engine::Statement& statement, std::vector<Text>& particles);

// The same for a statement run again and again (a handler binding its particles at every run): the split is a
// function of MarkedText and `particles`, so when both are what they were last time, its results are put back
// instead of split again. `particles` is left as given.
void SplitParticlesAgain(engine::Statement& statement, const std::vector<Text>& particles);

// The number of particles in a result of SplitParticles.
inline size_t ParticleCount(const std::vector<Text>& parts) { return parts.empty() ? 0 : (parts.size() - 1) / 2; }

// Splits at mark characters.
std::vector<Text> SplitAtMarks(TextView marked);

}  // namespace rvk::reader
