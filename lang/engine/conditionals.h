// The statement もし, one-line (もし … なら、A。でないなら、B) and block form (もし … なら … 他なら … もし終わり),
// and the block runner that executes a block's lines.
#pragma once

#include <cstdint>

#include "lang/engine/program.h"

namespace rvk::engine {

class Engine;

// IfStmt: the statement's Operand is the text after もし and its separator.
void ExecuteIf(Engine& engine, const Statement& statement);

// The conditional statement of an operand (もし's, or the rest of a 他でもし line), at CurrentIndex.
void ExecuteConditional(Engine& engine, TextView operand);

// What a conditional line says without deciding it (for --check): the message number a malformed line reports
// (0 when well formed) and the one-line form's branches (both empty for a block header).
struct ConditionalShape {
  int error = 0;
  Text thenPart, elsePart;
};
ConditionalShape ReadConditionalShape(TextView operand);
// The operand of a 他でもし line.
Text ElseIfOperandOf(TextView line);

// Runs the block of the current unit that starts at `firstLine` with the lines of `depth`, taking the first
// branch when `result` holds and an else branch otherwise; afterwards CurrentIndex and JumpPending say where the
// owner of the header goes on (after the block's もし終わり, or wherever a jump out of the block went).
void RunBlock(Engine& engine, bool result, int32_t firstLine, int depth);

// Block runners and branches nest on the native stack, one level per nested block: past a fixed depth a block is
// refused with a message (and skipped by its caller) instead of running the process out of stack.
class BlockNesting {
 public:
  BlockNesting(Engine& engine, const Text& header);
  ~BlockNesting();
  BlockNesting(const BlockNesting&) = delete;
  BlockNesting& operator=(const BlockNesting&) = delete;
  bool refused() const { return refused_; }

  static constexpr int kMaxDepth = 3000;

 private:
  bool refused_ = false;
};

}  // namespace rvk::engine
