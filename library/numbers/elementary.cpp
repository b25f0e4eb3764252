/*
 * Wraps four platform maths functions as language functions. Each evaluates its first argument
 * with FunctionArguments and passes the answer through NumberResult, which turns a non-finite
 * value into an overflow failure. 平方根 and ログ check the domain before calling the maths function,
 * and report the error instead.
 */
#include "library/numbers/elementary.h"

#include <cmath>

#include "lang/engine/numbers.h"
#include "library/numbers/function_arguments.h"

namespace rvk::library::numbers {

using namespace engine;

void Absolute(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  result = NumberResult(std::fabs(arguments.Number(0)));
}

void SquareRoot(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const double value = arguments.Number(0);
  if (value < 0) {
    // Returning without assigning leaves the result empty of any number.
    engine.ReportError(5, kWarningIcon, NumberText(value));
    return;
  }
  result = NumberResult(std::sqrt(value));
}

void Exponential(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  result = NumberResult(std::exp(arguments.Number(0)));
}

void Logarithm(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const double value = arguments.Number(0);
  // Zero is rejected along with negatives, because log(0) would be minus infinity.
  if (value <= 0) {
    engine.ReportError(4, kWarningIcon, Text(kLineBreak) + NumberText(value));
    return;
  }
  result = NumberResult(std::log(value));
}

}  // namespace rvk::library::numbers
