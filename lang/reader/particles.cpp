/*
 * Marks particles in a statement's text and binds each preceding phrase to its particle.
 * MarkParticle finds a particle's last occurrence outside brackets and outside earlier marks, and
 * wraps it in kMark. SplitAtMarks then cuts the marked text so the parts alternate phrase,
 * particle, phrase and end with the verb part. SplitParticles writes the results into the
 * statement. SplitParticlesAgain keeps one ParticleSplit per statement and replays it when the
 * same inputs come back.
 */
#include "lang/reader/particles.h"

#include "lang/reader/brackets.h"

#include <algorithm>

namespace rvk::reader {

std::vector<Text> SplitAtMarks(TextView marked) {
  std::vector<Text> parts;
  size_t start = 0;
  // Each mark ends a part, so n marks give n + 1 parts. Adjacent marks give an empty part, and
  // text without marks is one part.
  for (size_t at = marked.find(kMark); at != TextView::npos; at = marked.find(kMark, start)) {
    parts.emplace_back(marked.substr(start, at - start));
    start = at + 1;
  }
  parts.emplace_back(marked.substr(start));
  return parts;
}

namespace {

// Whether `at` lies inside a particle marked already: the で of a marked まで is no particle of its own.
bool InsideMarkedParticle(TextView work, size_t at) {
  // An odd count of marks before at means at lies between an opening and a closing mark. Example:
  // in "A|まで|B" (| being the mark), searching "で" finds index 3. One mark precedes it and index 2
  // is "ま", so it is skipped. A position right after a mark is not counted here; MarkParticle
  // stops on it instead.
  return at > 0 && work[at - 1] != kMark && std::count(work.begin(), work.begin() + at, kMark) % 2 == 1;
}

// The last occurrence of `needle` outside brackets and outside marked particles.
size_t FindLastUnmarked(TextView work, TextView needle) {
  size_t at = FindLastOutside(work, needle, kParticlePairs);
  while (at != TextView::npos && InsideMarkedParticle(work, at)) {
    // Each retry searches only the prefix before the rejected match, so the loop moves strictly
    // left and ends. Bracket balance is then judged over that prefix alone.
    at = FindLastOutside(work.substr(0, at), needle, kParticlePairs);
  }
  return at;
}

// Marks the last unmarked occurrence of `particle` (preferring one followed by "、", which is dropped).
void MarkParticle(Text& work, TextView particle) {
  Text withComma(particle);
  withComma += u'、';
  size_t at = FindLastUnmarked(work, withComma);
  if (at == TextView::npos) at = FindLastUnmarked(work, particle);
  if (at == TextView::npos) return;
  if (at > 0 && work[at - 1] == kMark) return;  // already marked by an earlier split
  size_t length = particle.size();
  // The "、" after the particle is replaced along with it, which drops it: "りんごを、食べる" with "を"
  // becomes "りんご|を|食べる".
  if (at + length < work.size() && work[at + length] == u'、') ++length;
  Text marked;
  marked.reserve(particle.size() + 2);
  marked += kMark;
  marked += particle;
  marked += kMark;
  work.replace(at, length, marked);
}

}  // namespace

std::vector<Text> SplitParticles(engine::Statement& statement, std::vector<Text>& particles) {
  Text work = statement.MarkedText;
  // One slot per entry, left empty for a particle that is not found.
  std::vector<Text> slots(particles.size());
  for (const Text& particle : particles) {
    if (!particle.empty()) MarkParticle(work, particle);
  }
  statement.MarkedText = work;

  std::vector<Text> parts = SplitAtMarks(work);
  // Rewrites the caller's vector, so "に" entries match the normalised particle parts below.
  for (auto& entry : particles) {
    if (entry == u"に") entry = u"へ";
  }
  // Odd indexes hold particles, and the even index before each holds its phrase; the bound keeps
  // the last part, the verb, out. When a particle occurs more than once in MarkedText, the later
  // occurrence's phrase wins.
  for (size_t k = 1; k + 1 < parts.size(); k += 2) {
    Text phrase = Trimmed(parts[k - 1]);
    if (parts[k] == u"に") parts[k] = u"へ";
    if (parts[k] == u"を") {
      statement.Operand = phrase;
    } else if (parts[k] == u"へ") {
      statement.Target = phrase;
    }
    for (size_t e = 0; e < particles.size(); ++e) {
      // Duplicate entries, such as "へ" and a normalised "に", each receive the phrase.
      if (particles[e] == parts[k]) slots[e] = phrase;
    }
  }
  // The verb is the untrimmed text after the last particle, or the whole text when there is none.
  statement.Verb = parts.back();
  statement.Args = std::move(slots);
  return parts;
}

// Records one split: its inputs, its outputs, and whether Operand and Target were written. The
// flags are needed because SplitParticles leaves those fields unchanged when their particle is
// absent.
struct ParticleSplit {
  std::vector<Text> particles;
  Text markedBefore, markedAfter;
  bool operandSet = false, targetSet = false;
  Text operand, target, verb;
  std::vector<Text> args;
};

void SplitParticlesAgain(engine::Statement& statement, const std::vector<Text>& particles) {
  // The cache key is `particles` before normalisation plus MarkedText before marking.
  if (const ParticleSplit* last = statement.LastSplit.get();
      last && last->particles == particles && last->markedBefore == statement.MarkedText) {
    statement.MarkedText = last->markedAfter;
    if (last->operandSet) statement.Operand = last->operand;
    if (last->targetSet) statement.Target = last->target;
    statement.Verb = last->verb;
    statement.Args = last->args;
    return;
  }
  auto split = std::make_shared<ParticleSplit>();
  split->particles = particles;
  split->markedBefore = statement.MarkedText;
  // Splits a copy, so the caller's particles stay as given.
  std::vector<Text> normalised = particles;
  const std::vector<Text> parts = SplitParticles(statement, normalised);
  for (size_t k = 1; k + 1 < parts.size(); k += 2) {
    split->operandSet = split->operandSet || parts[k] == u"を";
    // The parts are already normalised, so a "に" in the text also sets targetSet.
    split->targetSet = split->targetSet || parts[k] == u"へ";
  }
  split->markedAfter = statement.MarkedText;
  split->operand = statement.Operand;
  split->target = statement.Target;
  split->verb = statement.Verb;
  split->args = statement.Args;
  // Only the latest split is kept; a call with different inputs replaces it.
  statement.LastSplit = std::move(split);
}

}  // namespace rvk::reader
