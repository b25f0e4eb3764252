/*
 * Matches file names against wildcard patterns. Compile turns one pattern into Elements, each
 * accepting one character except the star, and MatchesPattern walks name and elements together,
 * going back to the last star on a mismatch. NamePatterns splits a ";" list and accepts a name
 * when any of its patterns matches. Letters are folded to small ones on both sides before
 * comparing.
 */
#include "library/files/wildcards.h"

#include "lang/reader/brackets.h"

namespace rvk::library::files {

namespace {

char16_t Folded(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'Ａ' && c <= u'Ｚ')) return static_cast<char16_t>(c + 0x20);
  return c;
}

bool IsDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); }

// One pattern element that matches one character; `kind` '*' for a star.
struct Element {
  char16_t kind = 0;  // '*', '?', '#', '[' or 'c' (a literal)
  char16_t literal = 0;
  bool negated = false;
  std::vector<std::pair<char16_t, char16_t>> ranges;

  bool Accepts(char16_t c) const {
    switch (kind) {
      case u'?': return true;
      case u'#': return IsDigit(c);
      // The literal was folded when compiled, so only the name's character is folded here.
      case u'c': return Folded(c) == literal;
      case u'[': {
        bool inside = false;
        // Range ends were folded when compiled: "[A-C]" holds a to c and accepts both "b" and "B".
        for (const auto& [low, high] : ranges) inside = inside || (Folded(c) >= low && Folded(c) <= high);
        return inside != negated;
      }
    }
    return false;
  }
};

std::vector<Element> Compile(TextView pattern) {
  std::vector<Element> elements;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    Element element;
    if (c == u'*' || c == u'?' || c == u'#') {
      // A run of stars collapses into one, so "**" matches what "*" does.
      if (c == u'*' && !elements.empty() && elements.back().kind == u'*') continue;
      element.kind = c;
    } else if (c == u'[' && pattern.find(u']', i + 1) != TextView::npos) {
      const size_t close = pattern.find(u']', i + 1);
      TextView list = pattern.substr(i + 1, close - i - 1);
      i = close;
      if (list.empty()) continue;  // "[]" matches no character at all
      element.kind = u'[';
      if (list.front() == u'!') {
        element.negated = true;
        list.remove_prefix(1);
      }
      for (size_t k = 0; k < list.size(); ++k) {
        // A "-" makes a range only with a character on each side; "[a-]" lists "a" and "-".
        if (k + 2 < list.size() && list[k + 1] == u'-') {
          element.ranges.emplace_back(Folded(list[k]), Folded(list[k + 2]));
          k += 2;
        } else {
          element.ranges.emplace_back(Folded(list[k]), Folded(list[k]));
        }
      }
    } else {
      element.kind = u'c';
      element.literal = Folded(c);
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace

bool HasWildcard(TextView pattern) { return pattern.find_first_of(u"*?#[") != TextView::npos; }

bool MatchesPattern(TextView name, TextView pattern) {
  if (pattern == u"*.*") return true;
  const std::vector<Element> elements = Compile(pattern);
  // Greedy matching that returns to the last star on a mismatch: linear in practice, never exponential.
  size_t n = 0, e = 0;
  size_t starElement = TextView::npos, starName = 0;
  while (n < name.size()) {
    // Example: "*.txt" against "a.b.txt": "." first meets "a" and fails, so the star takes "a";
    // later "t" meets "b", the star grows to "a.b" and ".txt" matches the rest.
    if (e < elements.size() && elements[e].kind == u'*') {
      starElement = e++;
      starName = n;
    } else if (e < elements.size() && elements[e].Accepts(name[n])) {
      ++e;
      ++n;
    } else if (starElement != TextView::npos) {
      e = starElement + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (e < elements.size() && elements[e].kind == u'*') ++e;
  return e == elements.size();
}

NamePatterns::NamePatterns(TextView patterns) {
  size_t start = 0;
  for (;;) {
    const size_t end = patterns.find(u';', start);
    const size_t length = end == TextView::npos ? TextView::npos : end - start;
    const TextView one = reader::TrimSpaces(patterns.substr(start, length));
    // Blank pieces are dropped, so "*.txt;;" holds one pattern.
    if (!one.empty()) patterns_.emplace_back(one);
    if (end == TextView::npos) break;
    start = end + 1;
  }
}

bool NamePatterns::Matches(TextView name) const {
  if (patterns_.empty()) return true;
  for (const Text& pattern : patterns_) {
    if (MatchesPattern(name, pattern)) return true;
  }
  return false;
}

}  // namespace rvk::library::files
