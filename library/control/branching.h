// The multi-way branch 分岐 (値について分岐 … １の場合 … 他の場合 … 分岐終わり) and the function 判別.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::control {

void Branch(engine::Statement& statement, engine::ProgramContext& context);  // 分岐
void Choose(Text& result, const Text& argument, engine::Engine& engine);     // 判別

// The lines of a branch as the branch reads them (also for --check and the prompt): its opening line, and a case
// line with the statement written after its の場合 (empty when there is none).
bool OpensBranchBlock(TextView line);
bool IsBranchCase(TextView line, Text& inlineStatement);

}  // namespace rvk::library::control
