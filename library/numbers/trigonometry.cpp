/*
 * Implements the angle functions on the platform's sin, cos, tan and atan. Degrees evaluates the
 * first argument and multiplies it by kAngleFactor, and each result passes through NumberResult.
 * Arc sine and arc cosine are built from atan alone. They are guarded by InArcDomain, which
 * reports error 4 and leaves the result unset outside −1 to 1.
 */
#include "library/numbers/trigonometry.h"

#include <cmath>

#include "lang/engine/numbers.h"
#include "library/numbers/function_arguments.h"

namespace rvk::library::numbers {

using namespace engine;

namespace {

double Degrees(const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  return arguments.Number(0) * kAngleFactor;
}

// The arc functions are defined from −1 to 1; outside, error 4 and the empty text.
bool InArcDomain(double x, Engine& engine) {
  if (x >= -1 && x <= 1) return true;
  engine.ReportError(4, kWarningIcon, Text(kLineBreak) + NumberText(x));
  return false;
}

}  // namespace

double ArcSine(double x) {
  // At ±1 the quotient would divide by zero, so 2 atan(1) = π/2 is returned with the sign of x.
  if (x == 1 || x == -1) return x * 2 * std::atan(1.0);
  return std::atan(x / std::sqrt(1 - x * x));
}

double ArcCosine(double x) {
  if (x == 1) return 0;
  // 4 atan(1) is π, given directly because the general formula divides by zero at −1.
  if (x == -1) return 4 * std::atan(1.0);
  return std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0);
}

void Sine(Text& result, const Text& argument, Engine& engine) {
  result = NumberResult(std::sin(Degrees(argument, engine)));
}

void Cosine(Text& result, const Text& argument, Engine& engine) {
  result = NumberResult(std::cos(Degrees(argument, engine)));
}

void Tangent(Text& result, const Text& argument, Engine& engine) {
  // Because the factor is not exactly π/180, the tangent of 90 degrees is large but finite, about
  // 7.5 × 10^5.
  result = NumberResult(std::tan(Degrees(argument, engine)));
}

void Radians(Text& result, const Text& argument, Engine& engine) { result = NumberResult(Degrees(argument, engine)); }

// A fixed text, the same five-digit value the angle factor is built on, not full π.
void Pi(Text& result, const Text&, Engine&) { result = u"3.14159"; }

void ArcTangentFunction(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  result = NumberResult(std::atan(arguments.Number(0)));
}

void ArcSineFunction(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const double x = arguments.Number(0);
  if (InArcDomain(x, engine)) result = NumberResult(ArcSine(x));
}

void ArcCosineFunction(Text& result, const Text& argument, Engine& engine) {
  FunctionArguments arguments(argument, engine);
  const double x = arguments.Number(0);
  if (InArcDomain(x, engine)) result = NumberResult(ArcCosine(x));
}

}  // namespace rvk::library::numbers
