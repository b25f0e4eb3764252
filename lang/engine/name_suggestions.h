// "Did you mean": the registered names nearest to a word that names nothing, for error 1, --man and the editor.
#pragma once

#include <span>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

// Edit distance in characters (one UTF-16 unit each), stopping early once it exceeds `limit`.
size_t EditDistance(TextView a, TextView b, size_t limit);

// At most `most` of `candidates` close to `word`, nearest first, earlier candidates first among equals: those
// within a few edits (one for a short word) and those whose kanji stem begins the word (足しなさい → 足せ).
// Names equal to the word are left out.
std::vector<Text> NearestNames(TextView word, std::span<const TextView> candidates, size_t most = 3);

}  // namespace rvk::engine
