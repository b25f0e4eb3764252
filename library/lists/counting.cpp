/*
 * Counts the items, lines or columns of a list text for ArrayCount. One CountItems scans the text
 * for line breaks and separators, the other reads the same counts from an IndexedText, and both
 * hand them to Count. ArrayCount reads a plain variable's stored value in place when evaluating
 * the direction only reads; otherwise it evaluates the list to a text first.
 */
#include "library/lists/counting.h"

#include <algorithm>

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
  // Each search resumes after the previous match, so matches never overlap.
  for (size_t at = text.find(needle); at != TextView::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

}  // namespace

namespace {

int64_t Count(int64_t lines, int64_t commas, TextView direction) {
  if (direction == u"行") return lines;
  // "列" counts the commas of every line together: a,b CR LF c,d has 3 columns this way.
  if (direction == u"列") return commas + 1;
  // Any other direction counts every item: "a,b", a line break and "c,d" has 2 commas and 2 lines,
  // so 4.
  return commas + lines;
}

}  // namespace

int64_t CountItems(TextView text, TextView direction) {
  const TextView counted = WithoutFinalLineBreak(text);
  if (counted.empty()) return 0;
  const int64_t commas = std::count_if(counted.begin(), counted.end(), IsItemSeparator);
  return Count(Occurrences(counted, kLineBreak) + 1, commas, direction);
}

int64_t CountItems(engine::IndexedText& text, TextView direction) {
  const bool finalBreak = text.EndsWithLineBreak();
  // A text that is only its final line break counts as empty, as in the text overload.
  if (text.Length() == (finalBreak ? kLineBreak.size() : 0)) return 0;
  // A final line break ends the last line rather than starting another, so "a" with or without one
  // has one line.
  const int64_t lines = static_cast<int64_t>(text.LineBreaks()) - (finalBreak ? 1 : 0) + 1;
  return Count(lines, static_cast<int64_t>(text.Separators()), direction);
}

void ArrayCount(Text& result, const Text& argument, engine::Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  int64_t count = 0;
  if (engine.PlainVariable(slots[0]) && engine.ReadsOnly(slots[1])) {
    // Counted in place: the direction cannot change the list.
    const Text direction = reader::Trimmed(engine.EvaluatePhrase(slots[1]));
    const engine::Value& list = *engine.PlainVariable(slots[0]);
    engine::IndexedText* index = list.IndexForReading();
    count = index ? CountItems(*index, direction) : CountItems(list.text(), direction);
  } else {
    const Text text = engine.EvaluatePhrase(slots[0]);
    const Text direction = reader::Trimmed(engine.EvaluatePhrase(slots[1]));
    count = CountItems(text, direction);
  }
  result = engine::NumberText(static_cast<double>(count));
}

}  // namespace rvk::library::lists
