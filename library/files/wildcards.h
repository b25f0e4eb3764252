// Name patterns of the listing functions and the file commands.
//
// "*" matches any run of characters, "?" any one character, "#" one digit, and a list in brackets one character
// of the list ("[a-c]", "[!0-9]" for one not in it; "[*]" a literal "*"). Letters compare without regard to case.
// "*.*" matches every name, with or without a ".", as the language's home system has it.
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::library::files {

bool HasWildcard(TextView pattern);
bool MatchesPattern(TextView name, TextView pattern);

// Several patterns separated by ";" (blank ones dropped; none at all matches every name).
class NamePatterns {
 public:
  explicit NamePatterns(TextView patterns);
  bool Matches(TextView name) const;
  bool MatchesEverything() const { return patterns_.empty(); }

 private:
  std::vector<Text> patterns_;
};

}  // namespace rvk::library::files
