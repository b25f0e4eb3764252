// The language's regular-expression operations on texts, over the PCRE2 wrapper of regex.h. Each throws
// RegexError when the pattern does not compile or matching gives up.
#pragma once

#include "lang/text/text.h"

namespace rvk::library::strings {

// パターン検索: every match (letter case ignored), each escaped as a list item, joined with ","; "" when none.
Text AllMatches(TextView text, TextView pattern);
// パターンサブマッチ: the groups of the first match (letter case counts), each escaped, joined with ","; a group
// that took no part is ""; "" when nothing matches.
Text FirstSubmatches(TextView text, TextView pattern);
// パターン置き換え: the first match (letter case ignored) replaced as ExpandReplacement reads `replacement`;
// building stops soon after `maxLength` units.
Text ReplaceFirstMatch(TextView text, TextView pattern, TextView replacement, size_t maxLength = Text::npos);

}  // namespace rvk::library::strings
