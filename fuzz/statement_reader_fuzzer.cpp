// The statement reader and the particle split over any program text.
#include "fuzz/fuzz_input.h"
#include "lang/reader/particles.h"
#include "lang/reader/statement_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rvk;
  if (size > 64 * 1024) return -1;
  const Text program = fuzz::AsProgramText(data, size);
  const engine::Registry& settings = engine::Registries::Get().Settings;
  std::vector<engine::Statement> statements = reader::ReadStatements(program, settings, [](int, const Text&) {});
  for (engine::Statement& statement : statements) {
    std::vector<Text> particles = {u"を", u"に", u"で", u"と", u"から", u"まで", u"の"};
    reader::SplitParticles(statement, particles);
  }
  reader::CheckParentheses(program);
  return 0;
}
