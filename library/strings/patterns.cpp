/*
 * Runs the language's regular-expression functions and commands over Regex, compiling every
 * pattern through the shared cache. AllMatches and ReplaceFirstMatch ignore letter case, while
 * FirstSubmatches keeps it. Each of them turns a compile failure into a thrown RegexError, and the
 * engine-facing handlers catch it and report error 38 with PCRE2's code. The two commands first
 * read their phrases with ReadPhrases, and they leave engine.Answer untouched when that fails or
 * the pattern errs.
 */
#include "library/strings/patterns.h"

#include <string>

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/text_limit.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/strings/arguments.h"
#include "library/strings/regex.h"
#include "library/strings/string_functions.h"

namespace rvk::library::strings {

using namespace engine;

namespace {

// Turns a compile failure into a thrown RegexError, so callers handle compile failures and match
// failures in one catch.
std::shared_ptr<const Regex> Compiled(TextView pattern, bool ignoreCase) {
  RegexError error;
  auto regex = Regex::CompileCached(pattern, RegexOptions{.ignoreCase = ignoreCase}, &error);
  if (!regex) throw error;
  return regex;
}

// PCRE2's error code as decimal ASCII text for error reports; a code of 101 becomes "101".
Text NumberOf(const RegexError& error) { return text::FromAscii(std::to_string(error.code)); }

// The text the pattern commands search: the phrase before "から".
struct PatternPhrases {
  Text text;
  Text pattern;
};
// The subject after から is evaluated before the pattern. An operand that is only blanks reports
// warning 35 and returns false with `phrases` unchanged.
bool ReadPhrases(Statement& statement, Engine& engine, PatternPhrases& phrases) {
  Text subject = u"から";
  BindParticles(statement, {&subject});
  if (reader::TrimSpaces(statement.Operand).empty()) {
    engine.ReportError(35, kWarningIcon);
    return false;
  }
  phrases.text = engine.EvaluatePhrase(subject);
  phrases.pattern = engine.EvaluatePhrase(statement.Operand);
  return true;
}

}  // namespace

Text AllMatches(TextView text, TextView pattern) {
  const auto regex = Compiled(pattern, true);
  Text list;
  bool first = true;
  for (const RegexMatch& match : regex->FindAll(text)) {
    if (!first) list += u',';
    list += EscapeItem(text.substr(match.position, match.length));
    first = false;
  }
  return list;
}

Text FirstSubmatches(TextView text, TextView pattern) {
  const auto regex = Compiled(pattern, false);
  const std::optional<RegexMatch> match = regex->Find(text);
  if (!match) return {};
  Text list;
  for (size_t i = 0; i < match->groups.size(); ++i) {
    if (i > 0) list += u',';
    const RegexGroup& group = match->groups[i];
    if (group.matched()) list += EscapeItem(text.substr(group.position, group.length));
  }
  return list;
}

Text ReplaceFirstMatch(TextView text, TextView pattern, TextView replacement, size_t maxLength) {
  return Compiled(pattern, true)->Replace(text, replacement, false, maxLength);
}

void PatternReplace(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  try {
    // Replace stops building soon after this limit, so a stopped result is still too long,
    // TextFits rejects it, and `result` stays as it was.
    const size_t limit = TextLengthLimit();
    Text replaced = ReplaceFirstMatch(args.TextAt(0), args.TextAt(1), args.TextAt(2), limit);
    if (TextFits(engine, 0, replaced.size(), u"パターン置き換え")) result = std::move(replaced);
  } catch (const RegexError& error) {
    engine.ReportError(38, kStopIcon, NumberOf(error));
  }
}

void PatternSearch(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  PatternPhrases phrases;
  if (!ReadPhrases(statement, engine, phrases)) return;
  try {
    engine.Answer = AllMatches(phrases.text, phrases.pattern);
  } catch (const RegexError& error) {
    engine.ReportError(38, kStopIcon, NumberOf(error));
  }
}

void PatternSubmatch(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  PatternPhrases phrases;
  if (!ReadPhrases(statement, engine, phrases)) return;
  try {
    engine.Answer = FirstSubmatches(phrases.text, phrases.pattern);
  } catch (const RegexError& error) {
    // Unlike the other reports, the submatch error carries PCRE2's message before the code.
    engine.ReportError(38, kStopIcon, error.message + u":" + NumberOf(error));
  }
}

}  // namespace rvk::library::strings
