#include "library/lists/counting.h"

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/lists/list_arguments.h"
#include "library/lists/list_functions.h"
#include "library/lists/list_pieces.h"

namespace rvk::library::lists {

namespace {

int64_t Occurrences(TextView text, TextView needle) {
  int64_t count = 0;
  for (size_t at = text.find(needle); at != TextView::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

}  // namespace

int64_t CountItems(TextView text, TextView direction) {
  Text normalised(text);
  engine::NormaliseListSeparators(normalised);
  const TextView counted = WithoutFinalLineBreak(normalised);
  if (counted.empty()) return 0;
  const int64_t lines = Occurrences(counted, kLineBreak) + 1;
  // "列" counts the commas of every line together: a,b CR LF c,d has 3 columns this way.
  const int64_t commas = Occurrences(counted, u",");
  if (direction == u"行") return lines;
  if (direction == u"列") return commas + 1;
  return commas + lines;
}

void ArrayCount(Text& result, const Text& argument, engine::Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text text = engine.EvaluatePhrase(slots[0]);
  const Text direction = reader::Trimmed(engine.EvaluatePhrase(slots[1]));
  result = engine::NumberText(static_cast<double>(CountItems(text, direction)));
}

}  // namespace rvk::library::lists
