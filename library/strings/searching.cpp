/*
 * Implements the search and count string functions and the 検索 command over 1-based positions.
 * FindFrom and FindLastBefore turn TextView's 0-based finds into 1-based results, with 0 for none.
 * The handlers read their arguments through Arguments and answer with NumberText. The 検索 command
 * searches a list variable named after から when that variable holds a comma, and otherwise hands
 * the text to a GUI object of that name.
 */
#include "library/strings/searching.h"

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/encodings/cp932.h"
#include "library/strings/arguments.h"
#include "library/strings/string_functions.h"

#include "gui/core/object_system.h"

namespace rvk::library::strings {

using namespace engine;

// Example: "abcabc" with "bc" and start 3 searches from index 2, finds index 4 and returns 5. A
// start past the end finds nothing and gives 0.
size_t FindFrom(TextView text, TextView search, size_t start) {
  if (search.empty() || start == 0) return 0;
  const size_t at = text.find(search, start - 1);
  return at == TextView::npos ? 0 : at + 1;
}

size_t FindLastBefore(TextView text, TextView search, size_t end) {
  if (search.empty() || search.size() > text.size()) return 0;
  // An `end` past the text is treated like 0, meaning the whole text.
  if (end == 0 || end > text.size()) end = text.size();
  // Guards the subtraction below from wrapping.
  if (end < search.size()) return 0;
  // Searching from end - search.size() keeps the whole occurrence inside `end`: "abcabc" with "bc"
  // and end 4 finds index 1 and returns 2, not the occurrence at 4.
  const size_t at = text.rfind(search, end - search.size());
  return at == TextView::npos ? 0 : at + 1;
}

size_t CountOccurrences(TextView text, TextView separator) {
  if (separator.empty()) return 0;
  size_t count = 0;
  // Steps past each hit, so "aaaa" holds "aa" twice, not three times.
  for (size_t at = text.find(separator); at != TextView::npos; at = text.find(separator, at + separator.size())) {
    ++count;
  }
  return count;
}

// A text without a line break still counts as one line, even when it is empty.
size_t CountLines(TextView text) { return CountOccurrences(text, kLineBreak) + 1; }

size_t CountBytes(TextView text) { return encodings::EncodeCp932(text).size(); }

void Find(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  const int32_t start = args.Int32At(0);
  if (start < 1) return;  // no start at all gives "", not a position
  // The arguments are start, text and search, in that order.
  result = NumberText(static_cast<double>(FindFrom(args.TextAt(1), args.TextAt(2), static_cast<size_t>(start))));
}

void FindFromBack(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  // The end is the third argument, after text and search; a negative end leaves `result`
  // unchanged.
  const int32_t end = args.Int32At(2);
  if (end < 0) return;
  result = NumberText(static_cast<double>(FindLastBefore(args.TextAt(0), args.TextAt(1), static_cast<size_t>(end))));
}

void HowMany(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  result = NumberText(static_cast<double>(CountOccurrences(args.TextAt(0), args.TextAt(1))));
}

void LineCount(Text& result, const Text& argument, Engine& engine) {
  size_t lines = 0;
  if (const Value* variable = engine.PlainVariable(argument)) {
    IndexedText* index = variable->IndexForReading();
    // A variable with a reading index already knows its line breaks, so its text is not scanned.
    lines = index ? index->LineBreaks() + 1 : CountLines(variable->text());
  } else {
    lines = CountLines(engine.EvaluatePhrase(argument));
  }
  result = NumberText(static_cast<double>(lines));
}

void Length(Text& result, const Text& argument, Engine& engine) {
  const Value* variable = engine.PlainVariable(argument);
  result = NumberText(static_cast<double>(variable ? variable->Length() : engine.EvaluatePhrase(argument).size()));
}

void ByteLength(Text& result, const Text& argument, Engine& engine) {
  const Value* variable = engine.PlainVariable(argument);
  result = NumberText(
      static_cast<double>(variable ? CountBytes(variable->text()) : CountBytes(engine.EvaluatePhrase(argument))));
}

void Search(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text where = u"から";
  BindParticles(statement, {&where});
  const TextView wherePhrase = reader::TrimSpaces(where);
  if (wherePhrase.empty() && reader::TrimSpaces(statement.Operand).empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  if (!wherePhrase.empty()) {
    const IndexedName reference = ParseIndexedName(wherePhrase);
    bool notFound = true;
    Text list;
    // An indexed name whose bracket is not closed is not read, so `notFound` stays true and the
    // name goes to the object path.
    if (!reference.indexed || reference.closed) list = engine.ReadVariable(reference.name, notFound, reference.index);
    NormaliseListSeparators(list);
    // A value without a comma is not searched as a list; its name is tried as an object below.
    if (!notFound && list.find(u',') != Text::npos) {
      // The last equal item wins, as the search runs from the end; its position counts from 1 like list indexes,
      // and 0 says that no item matched (rather than leaving the previous answer in place).
      const Text what = engine.EvaluatePhrase(statement.Operand);
      const std::vector<Text> items = ListToItems(list);
      size_t found = 0;
      // Example: the list "a,b,a" searched for "a" gives 3.
      for (size_t i = items.size(); i > 0; --i) {
        if (items[i - 1] == what) {
          found = i;
          break;
        }
      }
      engine.Answer = NumberText(static_cast<double>(found));
      return;
    }
  }
  // Anything else names an object: a list box selects its first item that begins with the text; a text box
  // opens the find dialog on it.
  const Text objectName(wherePhrase.empty() ? reader::TrimSpaces(statement.Operand) : wherePhrase);
  // Without an object system, or when no object takes the search, error 105 is reported.
  if (engine.ObjectsIfAny() != nullptr) {
    gui::ObjectSystem& objects = engine.Objects();
    if (objects.IsTextBoxNamed(objectName)) {
      objects.FindInTextBox(objectName, engine.EvaluatePhrase(statement.Operand), {}, false);
      return;
    }
    if (objects.SearchIn(objectName, engine.EvaluatePhrase(statement.Operand))) return;
  }
  engine.ReportError(105, kStopIcon);
}

}  // namespace rvk::library::strings
