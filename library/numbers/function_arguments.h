// Reading the arguments of the date, time and number functions, and writing their numeric results.
#pragma once

#include <optional>
#include <vector>

#include "lang/engine/engine.h"

namespace rvk::library::numbers {

// The parts of a function's comma list, each evaluated once, when it is first asked for.
class FunctionArguments {
 public:
  FunctionArguments(const Text& argument, engine::Engine& engine);

  // The part was written (it is not missing or blank).
  bool Given(size_t index) const;
  // The part's value; "" when the part is missing.
  const Text& Value(size_t index);
  // The part's value read as a number (ToNumber); `initial` when the part is missing.
  double Number(size_t index, double initial = 0);

 private:
  engine::Engine& engine_;
  std::vector<Text> parts_;
  std::vector<std::optional<Text>> values_;
};

// The number text form of a result. A result that is no finite number (an overflow in the platform's maths) never
// becomes a value: it is a numeric overflow (RuntimeFailure, reported as error 90 when it ends the function).
Text NumberResult(double value);
// The number text form of a single-precision result: the value rounded to a float and shown with the 7
// significant digits a float holds (45296.53 rather than 45296.53125).
Text SingleNumberResult(double value);

}  // namespace rvk::library::numbers
