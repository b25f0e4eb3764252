// Phrases through the expression evaluator (arithmetic, joins, embedded variables, function calls). Each phrase
// is evaluated twice: the first run makes the phrase plans, the second runs from them, and both must agree.
#include "fuzz/fuzz_input.h"

namespace {

rvk::Text Evaluate(rvk::fuzz::QuietEngine& quiet, const rvk::Text& phrase) {
  quiet.engine.SeedRandom(1);
  try {
    return quiet.engine.EvaluatePhrase(phrase);
  } catch (const rvk::engine::RuntimeFailure&) {
    // A failure a handler leaves to the interpreter: reported there, not a fault.
    return u"(failure)";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rvk;
  if (size > 4096) return -1;
  const Text phrase = fuzz::AsProgramText(data, size);
  fuzz::QuietEngine quiet;
  fuzz::SeedVariables(quiet.engine);
  const fuzz::Trace before = fuzz::TraceOf(quiet);
  const Text first = Evaluate(quiet, phrase);
  const fuzz::Trace afterFirst = fuzz::TraceOf(quiet);
  if (quiet.engine.StopRequested) return 0;
  const Text second = Evaluate(quiet, phrase);
  fuzz::CheckSameTwice(first, second, before, afterFirst);
  return 0;
}
