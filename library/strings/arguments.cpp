/*
 * Evaluates a handler's comma list once, at construction, keeping for each part either a pointer
 * to a variable read in place or an evaluated copy. The accessors then read parts as text or as
 * bounded whole numbers, and a set pointer takes precedence over the copy.
 */
#include "library/strings/arguments.h"

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"

namespace rvk::library::strings {

using namespace engine;

Arguments::Arguments(const Text& argument, Engine& engine) {
  ArgumentList scratch;
  const ArgumentList& list = engine.ArgumentParts(argument, scratch);
  const size_t count = list.parts.size();
  values_.resize(count);
  variables_.resize(count);
  const bool inPlace = engine.ReadsOnly(list);
  for (size_t i = 0; i < count; ++i) {
    // The assignment inside the condition stores the pointer; only when it is null is the part
    // evaluated into values_.
    if (inPlace && (variables_[i] = engine.PlainVariablePart(list, i))) continue;
    values_[i] = engine.EvaluatePart(list, i);
  }
}

const Text& Arguments::TextAt(size_t index) const {
  static const Text kEmpty;
  if (index >= values_.size()) return kEmpty;
  return variables_[index] ? variables_[index]->text() : values_[index];
}

int32_t WholeNumber(const Text& value, int32_t initial) {
  int32_t number = 0;
  if (!IsNumericText(value) || !ToInt32(ToNumber(value), number)) return initial;
  return number;
}

int32_t Arguments::Int32At(size_t index, int32_t initial) const { return WholeNumber(TextAt(index), initial); }

int16_t Arguments::Int16At(size_t index, int16_t initial) const {
  // INT32_MIN lies outside the 16-bit range, so a missing or unreadable part also ends at
  // `initial`.
  const int32_t number = Int32At(index, INT32_MIN);
  if (number < INT16_MIN || number > INT16_MAX) return initial;
  return static_cast<int16_t>(number);
}

}  // namespace rvk::library::strings
