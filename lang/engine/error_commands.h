// The program's side of error reporting: the setting エラー, the functions that read the last error and 報告.
#pragma once

#include "lang/engine/registry.h"

namespace rvk::engine::error_commands {

void ErrorSetting(Statement& statement, Engine& engine);                  // setting エラー
void ErrorMessage(Text& result, const Text& argument, Engine& engine);    // function エラーメッセージ
void ErrorNumber(Text& result, const Text& argument, Engine& engine);     // function エラー番号
void ErrorFile(Text& result, const Text& argument, Engine& engine);       // function エラーファイル
void ErrorLine(Text& result, const Text& argument, Engine& engine);       // function エラー行
void Report(Statement& statement, ProgramContext& context);               // command 報告

}  // namespace rvk::engine::error_commands
