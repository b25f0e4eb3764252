/*
 * Splits a call's argument text into parts. Positional calls split at top-level ",", "、" or "，".
 * Particle calls wrap the particles of a command entry in kMark characters, cut the text at the
 * marks and match the pieces back to the entry's slots. BindParticles re-splits a statement and
 * copies its Args back into the given variables in order.
 */
#include "lang/engine/binding.h"

#include "lang/reader/brackets.h"
#include "lang/reader/particles.h"

namespace rvk::engine {

using reader::IsInsideBrackets;
using reader::kCommentPairs;
using reader::kParticlePairs;

void BindParticles(Statement& statement, std::initializer_list<Text*> particleVariables) {
  std::vector<Text> particles;
  particles.reserve(particleVariables.size());
  for (const Text* variable : particleVariables) particles.push_back(*variable);
  reader::SplitParticlesAgain(statement, particles);
  size_t k = 0;
  // Args is read by position, so after the re-split it must hold at least one entry per variable.
  for (Text* variable : particleVariables) *variable = statement.Args[k++];
}

size_t NextTopLevelComma(TextView text, size_t start, bool normalise) {
  for (size_t i = start; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool comma = c == u',' || (normalise && (c == u'、' || c == u'，'));
    if (comma && !IsInsideBrackets(text, i, kCommentPairs)) return i;
  }
  return TextView::npos;
}

std::vector<Text> SplitPositional(TextView argumentText) {
  // Separators are found in a copy where "、" and "，" read as ","; the parts are cut from the text as written,
  // so a "、" inside 「」 or （） stays what it was.
  Text normalised(argumentText);
  for (auto& c : normalised) {
    if (c == u'、' || c == u'，') c = u',';
  }
  std::vector<Text> parts;
  size_t start = 0;
  // The search starts at 1 and resumes two characters past a separator, so a leading comma, or a
  // comma right after a separator, stays inside its part: "a,,b" gives "a" and ",b".
  for (size_t at = NextTopLevelComma(normalised, 1, false); at != TextView::npos;
       at = NextTopLevelComma(normalised, at + 2, false)) {
    parts.emplace_back(argumentText.substr(start, at - start));
    start = at + 1;
  }
  parts.emplace_back(argumentText.substr(start));
  return parts;
}

std::vector<Text> SplitArguments(TextView text) {
  // The brackets are mapped once, so that a long list (a whole table written to a grid) splits in time
  // proportional to its length.
  const std::vector<bool> inside = reader::InsideBracketsMap(text, kCommentPairs);
  std::vector<Text> parts;
  size_t start = 0;
  // Here a doubled comma yields an empty part: "a,,b" gives "a", "" and "b".
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if ((c == u',' || c == u'、' || c == u'，') && !inside[i]) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

namespace {

// The last occurrence of `needle` outside brackets that is not already marked (followed by a mark).
size_t FindUnmarked(TextView work, TextView needle) {
  size_t at = work.rfind(needle);
  while (at != TextView::npos) {
    const bool marked = at + needle.size() < work.size() && work[at + needle.size()] == kMark;
    if (!marked && !IsInsideBrackets(work, at, kParticlePairs)) return at;
    // Stopping at 0 keeps at - 1 from wrapping around.
    if (at == 0) break;
    at = work.rfind(needle, at - 1);
  }
  return TextView::npos;
}

}  // namespace

std::vector<Text> BindCallArguments(TextView argumentText, const xxCmdData& entry) {
  Text work(argumentText);
  // Particles are looked up in the entry's order but bound by their text, so the arguments can be
  // written in any order. "particle、" is preferred, so that its comma is taken with it.
  for (const Text& particle : entry.Joshi) {
    if (particle.empty()) continue;
    size_t at = FindUnmarked(work, particle + u"、");
    if (at == TextView::npos) at = FindUnmarked(work, particle);
    if (at == TextView::npos) continue;
    // Inserting after the particle first leaves at pointing at its start for the second insert.
    work.insert(at + particle.size(), 1, kMark);
    work.insert(at, 1, kMark);
  }
  size_t marks = 0;
  for (char16_t c : work) marks += c == kMark;
  // Each particle found adds two marks; with fewer marks than entry.Flags, the call falls back to
  // splitting at commas.
  if (marks < static_cast<size_t>(entry.Flags)) return SplitPositional(argumentText);

  Text cleaned;
  cleaned.reserve(work.size());
  for (size_t i = 0; i < work.size(); ++i) {
    if (work[i] == u'、' && i > 0 && work[i - 1] == kMark) continue;
    cleaned += work[i];
  }
  std::vector<Text> parts = reader::SplitAtMarks(cleaned);
  std::vector<Text> slots(entry.Joshi.size());
  const auto same = [](TextView a, TextView b) {
    const auto norm = [](TextView p) { return p == u"に" ? TextView(u"へ") : p; };
    return norm(a) == norm(b);
  };
  // Parts alternate argument and particle. With | as the mark, "AをBに" for particles を and に
  // becomes "A|を|B|に|", giving parts A, を, B, に and an empty rest, so を takes A and に takes B. に
  // and へ match each other.
  for (size_t k = 1; k + 1 < parts.size(); k += 2) {
    for (size_t e = 0; e < entry.Joshi.size(); ++e) {
      if (same(entry.Joshi[e], parts[k])) slots[e] = reader::Trimmed(parts[k - 1]);
    }
  }
  return slots;
}

}  // namespace rvk::engine
