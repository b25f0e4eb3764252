// Phrases through the expression evaluator (arithmetic, joins, embedded variables, function calls).
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rvk;
  if (size > 4096) return -1;
  const Text phrase = fuzz::AsProgramText(data, size);
  fuzz::QuietEngine quiet;
  try {
    quiet.engine.EvaluatePhrase(phrase);
  } catch (const engine::RuntimeFailure&) {
    // A failure a handler leaves to the interpreter: reported there, not a fault.
  }
  return 0;
}
