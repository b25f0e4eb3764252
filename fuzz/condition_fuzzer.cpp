// Conditions as もし and 判別 read them: the first byte picks the test, the rest is the condition text.
#include "fuzz/fuzz_input.h"
#include "lang/engine/conditions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rvk;
  if (size < 1 || size > 4096) return -1;
  static constexpr int kModes[] = {engine::kFindOperator, engine::kNotEqual, engine::kGreater, engine::kRange,
                                   engine::kEither,       engine::kHiragana, engine::kNumber,  engine::kPattern,
                                   engine::kEmpty,        engine::kExists};
  const int pick = data[0];
  const Text text = fuzz::AsProgramText(data + 1, size - 1);
  fuzz::QuietEngine quiet;
  try {
    if (pick & 0x80) {
      engine::EvaluateConditionGroup(quiet.engine, text, kModes[pick % std::size(kModes)], pick & 0x40);
    } else {
      engine::EvaluateCondition(quiet.engine, kModes[pick % std::size(kModes)], text);
    }
  } catch (const engine::RuntimeFailure&) {
  }
  return 0;
}
