/*
 * Pairs each cutting handler with a plain function on TextView: the handler reads its parts
 * through Arguments, checks counts and stores the function's result. Positions and item numbers
 * arrive 1-based and become 0-based offsets only inside the plain functions. A negative count is
 * reported as error 5 and leaves `result` unchanged.
 */
#include "library/strings/cutting.h"

#include <algorithm>

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/engine/text_limit.h"
#include "library/strings/arguments.h"
#include "library/strings/string_functions.h"

namespace rvk::library::strings {

using namespace engine;

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'　'; }

// A negative count is reported (error 5, with the count) and gives "".
bool CountIsValid(int32_t count, Engine& engine) {
  if (count >= 0) return true;
  engine.ReportError(5, kWarningIcon, NumberText(count));
  return false;
}

}  // namespace

Text LeftPart(TextView text, size_t count) { return Text(text.substr(0, count)); }

Text RightPart(TextView text, size_t count) {
  // The check keeps text.size() - count from wrapping when count is larger; RightPart("abc", 2)
  // starts at 1 and gives "bc".
  return count >= text.size() ? Text(text) : Text(text.substr(text.size() - count));
}

Text MiddlePart(TextView text, size_t start, size_t length) {
  // Start 0 would wrap start - 1 around, so it is refused; MiddlePart("abcd", 2, 2) takes
  // substr(1, 2), "bc".
  if (start == 0 || start > text.size()) return {};
  return Text(text.substr(start - 1, length));
}

Text WithoutLast(TextView text, size_t count) {
  return count >= text.size() ? Text() : Text(text.substr(0, text.size() - count));
}

Text ExtractBetween(TextView text, int32_t n, TextView startMarker, TextView endMarker) {
  if (n < 1) return {};
  size_t found = TextView::npos;
  for (int32_t i = 0; i < n; ++i) {
    // Each search resumes one character after the previous hit, not after its end, which lets
    // occurrences overlap: in "aaa" with marker "aa", occurrence 2 is at index 1.
    found = text.find(startMarker, found == TextView::npos ? 0 : found + 1);
    if (found == TextView::npos) return {};
  }
  const size_t from = found + startMarker.size();
  // A start marker at the very end clamps `from` to the size and gives "".
  if (endMarker.empty()) return Text(text.substr(from < text.size() ? from : text.size(), 1));
  // An end marker right after the start marker is an empty piece, not one to skip over.
  const size_t end = text.find(endMarker, from);
  if (end == TextView::npos) return {};
  return Text(text.substr(from, end - from));
}

Text ListItem(TextView list, int32_t n) {
  if (n < 1) return {};
  size_t start = 0;
  for (int32_t i = 1;; ++i) {
    // Items are counted from comma to comma, and the last item runs to the end: ListItem("a,b", 2)
    // is "b", while n = 3 finds no comma after item 2 and gives "".
    const size_t comma = NextTopLevelComma(list, start, true);
    if (i == n) return Text(list.substr(start, comma == TextView::npos ? TextView::npos : comma - start));
    if (comma == TextView::npos) return {};
    start = comma + 1;
  }
}

Text LineOf(TextView text, int32_t n) {
  if (n < 1) return {};
  size_t start = 0;
  for (int32_t i = 1;; ++i) {
    // A text ending in a line break has one more, empty, line after it.
    const size_t end = text.find(kLineBreak, start);
    if (i == n) return Text(text.substr(start, end == TextView::npos ? TextView::npos : end - start));
    if (end == TextView::npos) return {};
    start = end + kLineBreak.size();
  }
}

// Trimming only moves the view's bounds; the text is copied once at the end.
Text TrimStart(TextView text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return Text(text);
}

Text TrimEnd(TextView text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return Text(text);
}

Text TrimBothEnds(TextView text) { return TrimEnd(TrimStart(text)); }

Text SplitToList(TextView text, TextView separator) {
  // Finding an empty separator would return `start` every time and the loop below would never
  // advance, so the whole text becomes a single item instead.
  if (separator.empty()) return EscapeItem(text);
  Text list;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // A separator at the very end still adds an empty last item: "a;" cut at ";" gives the items
    // "a" and "".
    list += EscapeItem(text.substr(start, at == TextView::npos ? TextView::npos : at - start));
    if (at == TextView::npos) break;
    list += u',';
    start = at + separator.size();
  }
  return list;
}

Text JoinList(TextView list, TextView separator) {
  Text joined;
  bool first = true;
  for (const Text& item : ListToItems(list)) {
    if (!first) joined += separator;
    joined += item;
    first = false;
  }
  return joined;
}

void Left(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  // Int32At defaults to 0, so a missing count takes no characters rather than reporting an error.
  const int32_t count = args.Int32At(1);
  if (CountIsValid(count, engine)) result = LeftPart(args.TextAt(0), static_cast<size_t>(count));
}

void Right(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  const int32_t count = args.Int32At(1);
  if (CountIsValid(count, engine)) result = RightPart(args.TextAt(0), static_cast<size_t>(count));
}

void Middle(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  // With fewer than two parts, `result` stays as it was and nothing is reported.
  if (args.Count() < 2) return;
  const int32_t start = args.Int32At(1);
  // Only a length that is there at all limits the piece: 真ん中（Ａ、2） is everything from 2.
  const int32_t length = args.Count() >= 3 ? args.Int32At(2) : 0;
  // A start below 1 or a negative length is error 31; the casts below run only after this check,
  // so neither can become a huge size_t.
  if (start < 1 || length < 0) {
    engine.ReportError(31, kWarningIcon);
    return;
  }
  result = MiddlePart(args.TextAt(0), static_cast<size_t>(start),
                      args.Count() >= 3 ? static_cast<size_t>(length) : Text::npos);
}

void LeftFromBack(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  const int32_t count = args.Int32At(1);
  if (CountIsValid(count, engine)) result = WithoutLast(args.TextAt(0), static_cast<size_t>(count));
}

void Extract(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  result = ExtractBetween(args.TextAt(1), args.Int32At(0), args.TextAt(2), args.TextAt(3));
}

void Item(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  result = ListItem(args.TextAt(0), args.Int32At(1));
}

void OneLine(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  const int16_t n = args.Int16At(1);
  if (const Value* variable = args.VariableAt(0)) {
    // When the text part is a variable read in place and has an index, the line comes from that
    // index (0-based, hence n - 1) rather than from scanning the text; an n below 1 then leaves
    // `result` unchanged.
    if (IndexedText* index = variable->IndexForReading()) {
      if (n >= 1) result = index->Line(static_cast<size_t>(n - 1));
      return;
    }
  }
  result = LineOf(args.TextAt(0), n);
}

void TrimSpaces(Text& result, const Text& argument, Engine& engine) {
  result = TrimBothEnds(engine.EvaluatePhrase(argument));
}

void TrimLeftSpaces(Text& result, const Text& argument, Engine& engine) {
  result = TrimStart(engine.EvaluatePhrase(argument));
}

void TrimRightSpaces(Text& result, const Text& argument, Engine& engine) {
  result = TrimEnd(engine.EvaluatePhrase(argument));
}

void Split(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  result = SplitToList(args.TextAt(0), args.TextAt(1));
}

void Join(Text& result, const Text& argument, Engine& engine) {
  const Arguments args(argument, engine);
  const Text list = args.TextAt(0), separator = args.TextAt(1);
  // The separator goes in once per item: a long one multiplies the list, so the size is checked first.
  const size_t items = static_cast<size_t>(std::count_if(list.begin(), list.end(), [](char16_t c) {
                         return c == u',' || c == u'、' || c == u'，';
                       })) + 1;
  // When the estimate does not fit, `result` stays as it was.
  if (!TextFits(engine, list.size(), items * separator.size(), u"繋げろ")) return;
  result = JoinList(list, separator);
}

}  // namespace rvk::library::strings
