// Reading a string function's arguments: the comma list a handler receives, cut into parts, each part evaluated
// and converted to the type of its slot.
#pragma once

#include <cstdint>
#include <vector>

#include "lang/engine/engine.h"

namespace rvk::library::strings {

// A value as a 32-bit whole number (halves to even); `initial` when it is no number or does not fit.
int32_t WholeNumber(const Text& value, int32_t initial = 0);

class Arguments {
 public:
  // Cuts `argument` at its top-level separators and evaluates every part. When no part runs code, a part that
  // names a variable is read in place instead of copied: the handler must not run code (a procedure, a
  // function) while it uses the values.
  Arguments(const Text& argument, engine::Engine& engine);

  // How many parts the list had: a slot bound by particles is a part even when its phrase is empty.
  size_t Count() const { return values_.size(); }
  // The value of part `index`; "" when there is no such part.
  const Text& TextAt(size_t index) const;
  // The variable part `index` is read from in place, or null; its index may serve the handler (a reference from
  // TextAt must then be taken again).
  const engine::Value* VariableAt(size_t index) const {
    return index < variables_.size() ? variables_[index] : nullptr;
  }
  // Part `index` as a 32-bit whole number (halves to even); `initial` when the part is missing or is no number
  // that fits.
  int32_t Int32At(size_t index, int32_t initial = 0) const;
  int16_t Int16At(size_t index, int16_t initial = 0) const;

 private:
  std::vector<Text> values_;
  std::vector<const engine::Value*> variables_;
};

}  // namespace rvk::library::strings
