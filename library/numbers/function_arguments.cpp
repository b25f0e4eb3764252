/*
 * Implements lazy argument evaluation. The constructor only splits the comma list. Value evaluates
 * a part through the engine the first time it is asked and keeps the answer in the matching slot
 * of values_. Number checks Given first, so a blank part gives the default without being
 * evaluated.
 */
#include "library/numbers/function_arguments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::library::numbers {

using namespace engine;

FunctionArguments::FunctionArguments(const Text& argument, Engine& engine)
    : engine_(engine), parts_(SplitArguments(argument)), values_(parts_.size()) {}

bool FunctionArguments::Given(size_t index) const {
  return index < parts_.size() && !reader::TrimSpaces(parts_[index]).empty();
}

const Text& FunctionArguments::Value(size_t index) {
  // A static empty text lets a missing part be returned by reference, just like a stored one.
  static const Text kMissing;
  if (index >= parts_.size()) return kMissing;
  // Because the answer is stored, a part with side effects runs once even when several accessors
  // read it.
  if (!values_[index]) values_[index] = engine_.EvaluatePhrase(parts_[index]);
  return *values_[index];
}

double FunctionArguments::Number(size_t index, double initial) {
  if (!Given(index)) return initial;
  return ToNumber(Value(index));
}

Text NumberResult(double value) {
  if (!std::isfinite(value)) throw RuntimeFailure{u"overflow", true};
  return NumberText(value);
}

Text SingleNumberResult(double value) {
  const float single = static_cast<float>(value);
  // A value past the float range becomes infinite in the cast and counts as an overflow even
  // though a double could hold it: 1e39 fails here.
  if (!std::isfinite(single)) throw RuntimeFailure{u"overflow", true};
  char buffer[32];
  // %.7g prints 7 significant digits, and strtod reads them back, dropping the float's binary
  // tail.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(single));
  return NumberText(std::strtod(buffer, nullptr));
}

}  // namespace rvk::library::numbers
