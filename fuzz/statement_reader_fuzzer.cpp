// The statement reader and the particle split over any program text. The parts of every compound line must come
// in the order the recursive definition of a compound line gives (checked against that definition followed
// literally, on lines short enough for its quadratic cost).
#include "fuzz/fuzz_input.h"
#include "lang/reader/brackets.h"
#include "lang/reader/compound_lines.h"
#include "lang/reader/particles.h"
#include "lang/reader/statement_reader.h"

namespace {

using rvk::Text;
using rvk::TextView;

const rvk::engine::Registry& Settings() { return rvk::engine::Registries::Get().Settings; }

void RunLineLiterally(TextView line, std::vector<Text>& run);

// A compound line as defined: split at the last 。 outside brackets, the left part run as a line first.
void RunCompoundLiterally(TextView rest, std::vector<Text>& run) {
  for (;;) {
    const size_t at = rvk::reader::FindLastOutside(rest, u"。", rvk::reader::kParticlePairs);
    if (at == TextView::npos) {
      RunLineLiterally(rest, run);
      return;
    }
    const TextView left = rest.substr(0, at);
    if (left.find(u"なら") != TextView::npos) return;
    RunLineLiterally(left, run);
    rest = rest.substr(at + 1);
  }
}

void RunLineLiterally(TextView line, std::vector<Text>& run) {
  const TextView trimmed = rvk::reader::TrimSpaces(line);
  if (trimmed.empty()) return;
  const rvk::engine::Statement statement = rvk::reader::ClassifyLine(trimmed, Settings());
  if (statement.Kind == rvk::engine::StatementKind::CompoundStmt) {
    RunCompoundLiterally(statement.Text, run);
  } else {
    run.emplace_back(trimmed);
  }
}

// The same through CompoundParts, as the interpreter runs it.
void RunCompoundInParts(TextView line, std::vector<Text>& run) {
  for (const rvk::reader::CompoundPart& part : rvk::reader::CompoundParts(line)) {
    if (part.splitAgain) {
      RunCompoundInParts(part.text, run);
      continue;
    }
    const TextView trimmed = rvk::reader::TrimSpaces(part.text);
    if (trimmed.empty()) continue;
    const rvk::engine::Statement statement = rvk::reader::ClassifyLine(trimmed, Settings());
    if (statement.Kind == rvk::engine::StatementKind::CompoundStmt) {
      RunCompoundInParts(statement.Text, run);
    } else {
      run.emplace_back(trimmed);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rvk;
  if (size > 64 * 1024) return -1;
  const Text program = fuzz::AsProgramText(data, size);
  std::vector<engine::Statement> statements = reader::ReadStatements(program, Settings(), [](int, const Text&) {});
  for (engine::Statement& statement : statements) {
    if (statement.Kind == engine::StatementKind::CompoundStmt) {
      std::vector<Text> inParts;
      RunCompoundInParts(statement.Text, inParts);
      if (statement.Text.size() <= 2048) {
        std::vector<Text> literally;
        RunCompoundLiterally(statement.Text, literally);
        if (inParts != literally) std::abort();
      }
    }
    std::vector<Text> particles = {u"を", u"に", u"で", u"と", u"から", u"まで", u"の"};
    reader::SplitParticles(statement, particles);
  }
  reader::CheckParentheses(program);
  return 0;
}
