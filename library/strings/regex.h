// Regular expressions on the runtime's UTF-16 text, through PCRE2's 16-bit library.
//
// Positions are 0-based indexes into the UTF-16 text, as Text uses them. Patterns and subjects are read as UTF-16;
// a lone surrogate in a subject never matches a character but does not make matching fail.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library {

struct RegexOptions {
  bool ignoreCase = false;
  bool multiline = false;  // "^" and "$" also match at line breaks
  bool operator==(const RegexOptions&) const = default;
};

// Why a pattern did not compile, or why matching gave up (a backtracking limit, for example). The code is PCRE2's.
struct RegexError {
  int code = 0;
  Text message;
  size_t offset = 0;  // for a compile error: where in the pattern it was found
};

struct RegexGroup {
  size_t position = Text::npos;  // npos when the group took no part in the match
  size_t length = 0;
  bool matched() const { return position != Text::npos; }
};

struct RegexMatch {
  size_t position = 0;
  size_t length = 0;
  std::vector<RegexGroup> groups;  // capturing groups 1, 2, …
};

class Regex {
 public:
  // Null when the pattern does not compile; `error` (when given) says why.
  static std::shared_ptr<const Regex> Compile(TextView pattern, const RegexOptions& options,
                                              RegexError* error = nullptr);
  // Compile through a small cache of recent patterns, for callers that test the same pattern in a loop.
  static std::shared_ptr<const Regex> CompileCached(TextView pattern, const RegexOptions& options,
                                                    RegexError* error = nullptr);

  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  ~Regex();

  // Matching throws RegexError when PCRE2 gives up (match or depth limit); no match is not an error.
  bool Test(TextView subject) const;
  // The first match that starts at or after `start`.
  std::optional<RegexMatch> Find(TextView subject, size_t start = 0) const;
  // Every match from left to right, without overlaps; an empty match moves on by one character.
  std::vector<RegexMatch> FindAll(TextView subject) const;

  // `subject` with its first match (or, when `global`, every match) replaced by `replacement` as
  // ExpandReplacement reads it. Building stops soon after the text passes `maxLength`, so a caller that finds a
  // longer result knows the full one would have passed it too.
  Text Replace(TextView subject, TextView replacement, bool global, size_t maxLength = Text::npos) const;

  size_t GroupCount() const { return groupCount_; }

 private:
  struct Code;
  explicit Regex(Code* code, size_t groupCount) : code_(code), groupCount_(groupCount) {}
  Code* code_;
  size_t groupCount_;
};

// The text that replaces `match` in `subject`, from a replacement in the ECMAScript notation: "$1" to "$99" (a
// group that took no part gives ""; "$10" is group 1 and a "0" when there are fewer than ten groups), "$&" the
// match, "$`" the text before it, "$'" the text after it, "$$" one "$". Any other "$" stands for itself.
// Expansion stops soon after `maxLength` units.
Text ExpandReplacement(TextView replacement, TextView subject, const RegexMatch& match,
                       size_t maxLength = Text::npos);

}  // namespace rvk::library
