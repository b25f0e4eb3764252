/*
 * Turns the raw argument text of a list function into what the handlers need: slots cut from the
 * comma-separated text, a column number checked against a 16- or 32-bit range, a position with its
 * kind and 1-based number, and a phrase stripped of one enclosing 「」 pair. Each reader evaluates
 * through the engine it is given.
 */
#include "library/lists/list_arguments.h"

#include <cmath>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::library::lists {

using namespace engine;

namespace {

constexpr TextView kLineSuffix = u"行目";
constexpr TextView kColumnSuffix = u"列目";

// Rounded with halves to even and held far from the integer limits: positions that large address nothing anyway.
int64_t WholeNumber(double number) {
  // Clamping before rounding keeps the cast to int64_t defined: 1e20 becomes 1e15, and a NaN also
  // becomes 1e15, since fmin answers its other operand when one is NaN.
  constexpr double kLimit = 1e15;
  return static_cast<int64_t>(std::nearbyint(std::fmax(-kLimit, std::fmin(kLimit, number))));
}

bool SplitSuffix(TextView text, PositionKind& kind, TextView& number) {
  // A text can end with only one of the two suffixes. Example: "3行目" gives kind kLine and number
  // "3".
  for (const auto& [suffix, suffixKind] : {std::pair{kLineSuffix, PositionKind::kLine},
                                           std::pair{kColumnSuffix, PositionKind::kColumn}}) {
    if (text.ends_with(suffix)) {
      kind = suffixKind;
      number = text.substr(0, text.size() - suffix.size());
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Text> ArgumentSlots(const Text& argument, size_t count) {
  std::vector<Text> slots = SplitArguments(argument);
  // Only grows: slots beyond count are kept, and a handler reading slots 0 to count - 1 never
  // indexes past the end.
  if (slots.size() < count) slots.resize(count);
  return slots;
}

int32_t ColumnArgument(Engine& engine, TextView phrase, int bits) {
  const double number = engine.EvaluateNumber(phrase);
  int32_t column = 0;
  // Example with bits 16: 40000 converts but exceeds 32767 and fails as an overflow; -5 is within
  // range and is then reported as error 10.
  const int32_t limit = bits == 16 ? 32767 : 2147483647;
  if (!ToInt32(number, column) || column > limit || column < -limit - 1) {
    throw RuntimeFailure{u"column number out of range", true};
  }
  if (column < 0) {
    engine.ReportError(10, kInformationIcon, NumberText(column));
    throw RuntimeFailure{u"negative column"};
  }
  return column;
}

Position ReadPosition(Engine& engine, TextView phrase) {
  Position position;
  const TextView raw = reader::TrimSpaces(phrase);
  TextView number;
  if (SplitSuffix(raw, position.kind, number)) {
    // The suffix is split off before evaluation, so 行目 never reaches the evaluator: "n+1行目"
    // evaluates n+1.
    position.number = WholeNumber(engine.EvaluateNumber(number));
    return position;
  }
  const Text value = engine.EvaluatePhrase(raw);
  if (SplitSuffix(value, position.kind, number)) {
    position.number = WholeNumber(ToNumber(number));
  } else {
    position.number = WholeNumber(ToNumber(value));
  }
  return position;
}

Text Unquoted(TextView phrase) {
  const TextView trimmed = reader::TrimSpaces(phrase);
  // The depth count finds where the first 「 closes: 「a」「b」 closes at index 2, before the end, so
  // it keeps its brackets, while 「a「b」」 loses its outer pair.
  if (trimmed.size() >= 2 && trimmed.front() == u'「' && trimmed.back() == u'」') {
    int depth = 0;
    for (size_t i = 0; i < trimmed.size(); ++i) {
      if (trimmed[i] == u'「') ++depth;
      if (trimmed[i] == u'」' && --depth == 0) {
        if (i + 1 == trimmed.size()) return Text(trimmed.substr(1, trimmed.size() - 2));
        break;
      }
    }
  }
  return Text(trimmed);
}

}  // namespace rvk::library::lists
