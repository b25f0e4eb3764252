// Flow commands: loops, leaving, jumps, ending, waiting, and the commands that bring in other program text.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::control {

using engine::ProgramContext;
using engine::Statement;

// The unit being executed; null when there is none (a statement run before any program was).
inline engine::ProgramUnit* RunningUnit(engine::Engine& engine) {
  const auto index = static_cast<size_t>(engine.CurrentUnit);
  return engine.CurrentUnit >= 0 && index < engine.Context.Units.size() ? &engine.Context.Units[index] : nullptr;
}

// loop.cpp
void Loop(Statement& statement, ProgramContext& context);           // 繰り返
// The lines that open and close a block loop, as the loop finds its body (also for --check and the prompt).
bool OpensLoopBlock(const Statement& statement, const engine::Registry& commands);
bool ClosesLoopBlock(const Statement& statement);
// leave.cpp
void Leave(Statement& statement, ProgramContext& context);          // 抜ける
// jump.cpp
void Jump(Statement& statement, ProgramContext& context);           // 飛べ
// end_program.cpp
void EndProgram(Statement& statement, ProgramContext& context);     // 終了
// waiting.cpp
void WaitForEvents(Statement& statement, ProgramContext& context);  // 待機
void Yield(Statement& statement, ProgramContext& context);          // 休憩
void WaitSeconds(Statement& statement, ProgramContext& context);    // 待て
// program_units.cpp
void LoadModule(Statement& statement, ProgramContext& context);     // 参照
void RunProgram(Statement& statement, ProgramContext& context);     // 実行
void RunText(Statement& statement, ProgramContext& context);        // 日本語処理
// send_command.cpp
void SendCommand(Statement& statement, ProgramContext& context);    // 命令

}  // namespace rvk::library::control
