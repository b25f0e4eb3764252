// Interim plain-name reader until indexed reads land; replaced by the variable module's definition.
#include "lang/engine/engine.h"

namespace rvk::engine {

__attribute__((weak)) Text Engine::ReadVariable(TextView name, bool& notFound, TextView indexText) {
  const Text* value = indexText.empty() ? FindVariable(name) : nullptr;
  notFound = value == nullptr;
  return value ? *value : Text();
}

}  // namespace rvk::engine
