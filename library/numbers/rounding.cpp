/*
 * Builds every scaled rounding on one scaffold. AtDigits scales the value by a power of ten,
 * cleans the product with Significant15, applies a whole-number step passed in as a lambda, and
 * scales back. TruncateDigits, RoundAtPlace and RoundUpDigits differ only in that lambda and in
 * how a place maps to digits. DigitsArgument reads the optional second argument, so a missing one
 * means zero digits.
 */
#include "library/numbers/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "library/numbers/function_arguments.h"

namespace rvk::library::numbers {

using namespace engine;

namespace {

double Significant15(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  char buffer[40];
  // %.14e prints one digit before the point and 14 after, 15 significant digits in all.
  // 28.999999999999996 prints as 2.90000000000000e+01 and reads back as 29.
  std::snprintf(buffer, sizeof buffer, "%.14e", x);
  return std::strtod(buffer, nullptr);
}

// Applies `whole` (which makes a whole number of a clean scaled value) at `digits` decimals.
template <class Whole>
double AtDigits(double value, int digits, Whole whole) {
  // Clamping keeps the power of ten finite; 10^308 is the largest such power a double holds.
  digits = std::clamp(digits, -308, 308);
  const double scale = std::pow(10.0, std::abs(digits));
  // Negative digits divide rather than multiply, so −2 scales 1234 to 12.34, which truncates to 12
  // and scales back to 1200.
  const double scaled = Significant15(digits >= 0 ? value * scale : value / scale);
  // From 2^52 up a double has no fraction left to act on (and an infinite product has nothing to give back).
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
  const double result = whole(scaled);
  return digits >= 0 ? result / scale : result * scale;
}

// The digits argument: a whole number, halves to even.
int DigitsArgument(FunctionArguments& arguments, size_t index) {
  const double digits = arguments.Number(index);
  // The clamp to ±400 bounds the value before the int cast; AtDigits narrows it further.
  return static_cast<int>(std::clamp(std::nearbyint(digits), -400.0, 400.0));
}

}  // namespace

double TruncateDigits(double value, int digits) {
  return AtDigits(value, digits, [](double x) { return std::trunc(x); });
}

double RoundAtPlace(double value, int place) {
  // Places 0 and 1 both map to 0 digits, and place 3 maps to 2 digits: 2.456 at place 3 gives
  // 2.46.
  const int digits = place > 0 ? place - 1 : place;
  const double half = std::copysign(0.5, value);
  // Adding half with the value's own sign and truncating moves halves away from zero: −2.5 + −0.5
  // = −3.
  return AtDigits(value, digits, [half](double x) { return std::trunc(Significant15(x + half)); });
}

double RoundUpDigits(double value, int digits) {
  // Adding 0.9 before the floor raises any fraction of 0.1 or more: 21 + 0.9 floors to 21, and
  // 21.1 + 0.9 floors to 22.
  return AtDigits(value, digits, [](double x) { return std::floor(Significant15(x + 0.9)); });
}

void Truncate(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const double value = arguments.Number(0);
  result = NumberResult(TruncateDigits(value, DigitsArgument(arguments, 1)));
}

void Floor(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  // 小数切り捨て takes no digits argument and floors toward minus infinity, so −2.5 gives −3, unlike
  // 切り捨て.
  result = NumberResult(std::floor(arguments.Number(0)));
}

void RoundHalfUp(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const double value = arguments.Number(0);
  result = NumberResult(RoundAtPlace(value, DigitsArgument(arguments, 1)));
}

void RoundUp(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const double value = arguments.Number(0);
  result = NumberResult(RoundUpDigits(value, DigitsArgument(arguments, 1)));
}

}  // namespace rvk::library::numbers
