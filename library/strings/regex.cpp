/*
 * Wraps PCRE2's 16-bit library. Compile builds a pattern with UTF and ECMAScript-style flags,
 * CompileCached keeps the 32 most recently used compiled patterns under a mutex, and Find runs one
 * match into a RegexMatch of 0-based UTF-16 positions. FindAll and Replace are built on repeated
 * Find calls, and Replace hands each match to ExpandReplacement for the $-notation. Each Find call
 * allocates its own match data.
 */
#include "library/strings/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <list>
#include <mutex>
#include <utility>

namespace rvk::library {

namespace {

// Text's char16_t units are passed to PCRE2 unchanged as its 16-bit code units.
PCRE2_SPTR16 Units(TextView text) { return reinterpret_cast<PCRE2_SPTR16>(text.data()); }

Text ErrorMessage(int code) {
  PCRE2_UCHAR16 buffer[256];
  const int length = pcre2_get_error_message_16(code, buffer, sizeof buffer / sizeof buffer[0]);
  // A negative length means PCRE2 gave no message for the code, so a generic one is returned.
  if (length < 0) return u"regular expression error";
  return Text(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length));
}

bool IsLeadSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// Keeps pcre2_code_16 out of the header; the Regex owns it and frees it in its destructor.
struct Regex::Code {
  pcre2_code_16* code;
};

Regex::~Regex() {
  pcre2_code_free_16(code_->code);
  delete code_;
}

std::shared_ptr<const Regex> Regex::Compile(TextView pattern, const RegexOptions& options, RegexError* error) {
  // Invalid UTF-16 in a subject (a lone surrogate) must not turn every match into an error.
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  // The language's patterns are ECMAScript-style: \uHHHH and \xHH escapes, and "$" only at the very end.
  flags |= PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY;
  if (options.ignoreCase) flags |= PCRE2_CASELESS;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code_16* compiled = pcre2_compile_16(Units(pattern), pattern.size(), flags, &code, &offset, nullptr);
  if (!compiled) {
    if (error) *error = RegexError{code, ErrorMessage(code), static_cast<size_t>(offset)};
    return nullptr;
  }
  uint32_t groups = 0;
  // The capture count sizes every RegexMatch's groups, including groups that a given match leaves
  // unset.
  pcre2_pattern_info_16(compiled, PCRE2_INFO_CAPTURECOUNT, &groups);
  return std::shared_ptr<const Regex>(new Regex(new Code{compiled}, groups));
}

std::shared_ptr<const Regex> Regex::CompileCached(TextView pattern, const RegexOptions& options, RegexError* error) {
  struct Entry {
    Text pattern;
    RegexOptions options;
    std::shared_ptr<const Regex> regex;
  };
  static std::mutex mutex;
  static std::list<Entry> recent;  // most recently used first
  constexpr size_t kCapacity = 32;

  std::lock_guard lock(mutex);
  for (auto it = recent.begin(); it != recent.end(); ++it) {
    if (it->pattern == pattern && it->options == options) {
      // A hit moves to the front, so the least recently used entry sits at the back for eviction.
      recent.splice(recent.begin(), recent, it);
      return recent.front().regex;
    }
  }
  auto regex = Compile(pattern, options, error);
  if (!regex) return nullptr;  // failures are not cached: the caller wants the error each time
  recent.push_front(Entry{Text(pattern), options, regex});
  // At most 32 entries stay. A Regex evicted here lives on while any caller still holds its
  // shared_ptr.
  if (recent.size() > kCapacity) recent.pop_back();
  return regex;
}

std::optional<RegexMatch> Regex::Find(TextView subject, size_t start) const {
  if (start > subject.size()) return std::nullopt;
  // Match data is created per call from the pattern, so it has room for every group.
  pcre2_match_data_16* data = pcre2_match_data_create_from_pattern_16(code_->code, nullptr);
  if (!data) throw RegexError{PCRE2_ERROR_NOMEMORY, ErrorMessage(PCRE2_ERROR_NOMEMORY)};
  struct Free {
    pcre2_match_data_16* data;
    // Frees the match data on every return and on the throw below.
    ~Free() { pcre2_match_data_free_16(data); }
  } free{data};

  const int result = pcre2_match_16(code_->code, Units(subject), subject.size(), start, 0, data, nullptr);
  if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
  // Any other negative result, such as a reached match limit, is an error rather than a miss.
  if (result < 0) throw RegexError{result, ErrorMessage(result)};

  const PCRE2_SIZE* vector = pcre2_get_ovector_pointer_16(data);
  RegexMatch match;
  match.position = vector[0];
  match.length = vector[1] - vector[0];
  match.groups.resize(groupCount_);
  for (size_t i = 0; i < groupCount_; ++i) {
    // Groups past the highest one that took part are reported unset by PCRE2 as well.
    const PCRE2_SIZE begin = vector[2 * (i + 1)];
    const PCRE2_SIZE end = vector[2 * (i + 1) + 1];
    // PCRE2's result counts pairs up to the highest group that took part. "(a)|(b)" on "b" returns
    // 3, which leaves group 1 unset and puts group 2 at position 0 with length 1.
    if (static_cast<int>(i + 1) < result && begin != PCRE2_UNSET) match.groups[i] = {begin, end - begin};
  }
  return match;
}

bool Regex::Test(TextView subject) const { return Find(subject).has_value(); }

std::vector<RegexMatch> Regex::FindAll(TextView subject) const {
  std::vector<RegexMatch> matches;
  size_t start = 0;
  while (auto match = Find(subject, start)) {
    // The next search starts where this match ended, so matches never overlap.
    start = match->position + match->length;
    if (match->length == 0) {
      // An empty match at the very end is the last one possible. Example: "x*" on "ab" gives empty
      // matches at 0, 1 and 2.
      if (start >= subject.size()) {
        matches.push_back(std::move(*match));
        break;
      }
      // Step over a whole character so that an empty match never splits a surrogate pair.
      start += (IsLeadSurrogate(subject[start]) && start + 1 < subject.size() && IsTrailSurrogate(subject[start + 1]))
                   ? 2
                   : 1;
    }
    matches.push_back(std::move(*match));
  }
  return matches;
}

Text Regex::Replace(TextView subject, TextView replacement, bool global, size_t maxLength) const {
  std::vector<RegexMatch> matches;
  if (global) {
    matches = FindAll(subject);
  } else if (auto first = Find(subject)) {
    matches.push_back(std::move(*first));
  }
  Text replaced;
  size_t copied = 0;
  // The text between matches is copied unchanged; `copied` is the end of the previous match.
  for (const RegexMatch& match : matches) {
    replaced += subject.substr(copied, match.position - copied);
    replaced += ExpandReplacement(replacement, subject, match, maxLength);
    copied = match.position + match.length;
    // Returning early keeps a huge result from being built, since the caller only needs to see
    // that it is over the limit.
    if (replaced.size() > maxLength) return replaced;
  }
  replaced += subject.substr(copied);
  return replaced;
}

Text ExpandReplacement(TextView replacement, TextView subject, const RegexMatch& match, size_t maxLength) {
  const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  const size_t groups = match.groups.size();
  Text out;
  // "$&" many times over a long match would otherwise multiply the subject.
  for (size_t i = 0; i < replacement.size() && out.size() <= maxLength; ++i) {
    const char16_t c = replacement[i];
    // A "$" at the very end sees u'\0' here, falls to the last branch, and stays as written.
    const char16_t next = i + 1 < replacement.size() ? replacement[i + 1] : u'\0';
    if (c != u'$') {
      out += c;
      continue;
    }
    if (next == u'$') {
      out += u'$';
    } else if (next == u'&') {
      out += subject.substr(match.position, match.length);
    } else if (next == u'`') {
      out += subject.substr(0, match.position);
    } else if (next == u'\'') {
      out += subject.substr(match.position + match.length);
    } else if (isDigit(next)) {
      // Two digits when they name a group, else one; "$0" and groups past the last one stay as written.
      size_t number = next - u'0';
      size_t used = 1;
      const char16_t second = i + 2 < replacement.size() ? replacement[i + 2] : u'\0';
      // Example: with 12 groups, "$12" is group 12; with 3 groups, it is group 1 followed by a
      // literal "2".
      if (isDigit(second) && number * 10 + (second - u'0') >= 1 && number * 10 + (second - u'0') <= groups) {
        number = number * 10 + (second - u'0');
        used = 2;
      }
      if (number < 1 || number > groups) {
        // Only "$" is written here, and the following iterations copy the digits, so "$0" alone
        // stays "$0".
        out += c;
        continue;
      }
      const RegexGroup& group = match.groups[number - 1];
      if (group.matched()) out += subject.substr(group.position, group.length);
      i += used;
      continue;
    } else {
      out += c;
      continue;
    }
    // Skips the character after "$" that the branch above consumed.
    ++i;
  }
  return out;
}

}  // namespace rvk::library
