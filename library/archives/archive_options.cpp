#include "library/archives/archive_options.h"

#include "lang/engine/vocabulary.h"

namespace rvk::library::archives {

Text ArchiverOptions(engine::Engine& engine, TextView phrase) {
  if (phrase.empty()) return {};
  // Option words are texts joined together, whether the program wrote ＆ or ＋ between them; ＋ would add them
  // as numbers here.
  Text joined(phrase);
  for (char16_t& c : joined) {
    if (c == u'＋') c = u'＆';
  }
  return engine.EvaluateWithVocabulary(engine::VocabularyPairs(engine::kArchiverOptions), joined);
}

}  // namespace rvk::library::archives
