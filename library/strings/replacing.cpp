/*
 * Handles exact text replacement. ReplaceAll rebuilds the text around each occurrence, and the
 * Replace handler first checks that the grown result will fit the text limit.
 */
#include "library/strings/replacing.h"

#include "lang/engine/text_limit.h"
#include "library/strings/arguments.h"
#include "library/strings/string_functions.h"

namespace rvk::library::strings {

Text ReplaceAll(TextView text, TextView search, TextView replacement) {
  // An empty search would be found at every position without `start` advancing, so the text is
  // returned unchanged.
  if (search.empty()) return Text(text);
  Text replaced;
  replaced.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(search); at != TextView::npos; at = text.find(search, start)) {
    replaced += text.substr(start, at - start);
    replaced += replacement;
    start = at + search.size();
  }
  replaced += text.substr(start);
  return replaced;
}

void Replace(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  const Text& text = args.TextAt(0);
  const Text& search = args.TextAt(1);
  const Text& replacement = args.TextAt(2);
  if (!search.empty() && replacement.size() > search.size()) {
    // A longer replacement multiplies the text: measured before it is built.
    size_t found = 0;
    // Counts the same non-overlapping occurrences that ReplaceAll will replace. For example, 3
    // hits of "a" replaced by "abcd" add 3 × 3 = 9 units.
    for (size_t at = text.find(search); at != Text::npos; at = text.find(search, at + search.size())) ++found;
    // When TextFits refuses, `result` is left unchanged.
    if (!TextFits(engine, text.size(), found * (replacement.size() - search.size()), u"置き換え")) return;
  }
  result = ReplaceAll(text, search, replacement);
}

}  // namespace rvk::library::strings
