/*
 * Draws whole random numbers from the engine's Mersenne Twister. RandomFraction builds a 53-bit
 * fraction from two 32-bit draws. RandomUpTo scales that fraction to the span from 0 to n. 乱数
 * reports error 11 when n + 1 does not fit.
 */
#include "library/numbers/random.h"

#include <cmath>

#include "lang/engine/numbers.h"
#include "library/numbers/function_arguments.h"

namespace rvk::library::numbers {

using namespace engine;

double RandomFraction(std::mt19937& generator) {
  const uint64_t high = generator() >> 5;  // 27 bits
  const uint64_t low = generator() >> 6;   // 26 bits
  // Shifting high by 26 places leaves 27 + 26 = 53 bits, so the quotient stays below 1.
  return static_cast<double>((high << 26) | low) / 9007199254740992.0;  // 2^53
}

std::optional<int64_t> RandomUpTo(double n, std::mt19937& generator) {
  const double sign = n < 0 ? -1 : 1;
  int32_t span = 0;
  // For n = 6 the span is 7, so floor(7 × fraction) runs from 0 to 6.
  if (!ToInt32(std::fabs(n) + 1, span)) return std::nullopt;
  return static_cast<int64_t>(sign * std::floor(span * RandomFraction(generator)));
}

void Random(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const std::optional<int64_t> number = RandomUpTo(arguments.Number(0), engine.Random());
  if (!number) {
    engine.ReportError(11, kStopIcon);
    return;
  }
  result = NumberText(static_cast<double>(*number));
}

}  // namespace rvk::library::numbers
