// Conditions as もし and 判別 read them: the first byte picks the test, the rest is the condition text. Each is
// evaluated twice, so the second run takes the plans the first made, and both must agree.
#include "fuzz/fuzz_input.h"
#include "lang/engine/conditions.h"

namespace {

using namespace rvk;

constexpr int kModes[] = {engine::kFindOperator, engine::kNotEqual, engine::kGreater, engine::kRange,
                          engine::kEither,       engine::kHiragana, engine::kNumber,  engine::kPattern,
                          engine::kEmpty,        engine::kExists};

// 1 or 0 for the answer, -1 when a handler gave up.
int Evaluate(fuzz::QuietEngine& quiet, int pick, const Text& text) {
  quiet.engine.SeedRandom(1);
  try {
    const int mode = kModes[pick % std::size(kModes)];
    if (pick & 0x80) return engine::EvaluateConditionGroup(quiet.engine, text, mode, pick & 0x40) ? 1 : 0;
    return engine::EvaluateCondition(quiet.engine, mode, text) ? 1 : 0;
  } catch (const engine::RuntimeFailure&) {
    return -1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return -1;
  const int pick = data[0];
  const Text text = fuzz::AsProgramText(data + 1, size - 1);
  fuzz::QuietEngine quiet;
  fuzz::SeedVariables(quiet.engine);
  const fuzz::Trace before = fuzz::TraceOf(quiet);
  const int first = Evaluate(quiet, pick, text);
  const fuzz::Trace afterFirst = fuzz::TraceOf(quiet);
  if (quiet.engine.StopRequested) return 0;
  const int second = Evaluate(quiet, pick, text);
  fuzz::CheckSameTwice(first, second, before, afterFirst);
  return 0;
}
