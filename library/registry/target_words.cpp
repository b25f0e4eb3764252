/*
 * Cuts a target phrase into trimmed words at each "の" outside brackets, and evaluates each word
 * through the engine when one is given.
 */
#include "library/registry/target_words.h"

#include "lang/reader/brackets.h"

namespace rvk::library::registry {

std::vector<Text> SplitAtNo(TextView phrase, engine::Engine* engine) {
  std::vector<Text> words;
  size_t start = 0;
  // The search starts at 1 so that a "の" at the very start stays in the first word; a trailing "の"
  // adds a final empty word.
  size_t from = phrase.empty() ? 0 : 1;
  for (;;) {
    const size_t no = reader::FindFirstOutside(phrase, u"の", reader::kCommentPairs, from);
    const TextView word = phrase.substr(start, no == TextView::npos ? TextView::npos : no - start);
    words.push_back(reader::Trimmed(word));
    if (no == TextView::npos) break;
    start = from = no + 1;
  }
  if (engine) {
    for (Text& word : words) word = engine->EvaluatePhrase(word);
  }
  return words;
}

}  // namespace rvk::library::registry
