// 再起動, ログオフ, スタンバイ and 強制終了 of ウィンドウズ: the session or the machine, through the engine's power
// interface (platform/power.h), always behind the protection's system group.
#include "lang/engine/safety.h"
#include "library/system/system_commands.h"

namespace rvk::library::system {

using namespace engine;

namespace {

constexpr TextView kWindows = u"ウィンドウズ";

void RequestPower(Statement& statement, Engine& engine, platform::PowerRequest request) {
  if (statement.Operand != kWindows) return;
  if (!engine.ConfirmProtected(kSystemGroup)) return;
  // A refusal by the system is not reported: the program goes on until the session ends it.
  engine.power().Request(request);
}

}  // namespace

void Restart(Statement& statement, ProgramContext& context) {
  RequestPower(statement, *context.Engine, platform::PowerRequest::kRestart);
}

void LogOff(Statement& statement, ProgramContext& context) {
  RequestPower(statement, *context.Engine, platform::PowerRequest::kLogOff);
}

void Standby(Statement& statement, ProgramContext& context) {
  RequestPower(statement, *context.Engine, platform::PowerRequest::kStandby);
}

void ForcedEnd(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // Asked whatever the statement names, so that the user sees every attempt.
  if (!engine.ConfirmProtected(kSystemGroup)) return;
  if (statement.Operand != kWindows) return;
  engine.power().Request(platform::PowerRequest::kForcedEnd);
}

}  // namespace rvk::library::system
