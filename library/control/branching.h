// The multi-way branch 分岐 (値について分岐 … １の場合 … 他の場合 … 分岐終わり) and the function 判別.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::control {

void Branch(engine::Statement& statement, engine::ProgramContext& context);  // 分岐
void Choose(Text& result, const Text& argument, engine::Engine& engine);     // 判別

}  // namespace rvk::library::control
