// What a program can ask about its own run: how it was started, its command line, the runtime's version.
#pragma once

#include "lang/engine/registry.h"

namespace rvk::engine::run_info {

// "1.32." and the runtime's revision number.
Text VersionText();

void RunModeName(Text& result, const Text& argument, Engine& engine);      // function 実行形式
void CommandLineFunction(Text& result, const Text& argument, Engine& engine);  // function コマンドライン, 起動時設定
void Version(Text& result, const Text& argument, Engine& engine);          // function RVKのバージョン
void LastUpdated(Text& result, const Text& argument, Engine& engine);      // function RVKの最終更新日
void AlreadyRunning(Text& result, const Text& argument, Engine& engine);   // function 起動中
void CommandLineSetting(Statement& statement, Engine& engine);             // setting 起動時設定

}  // namespace rvk::engine::run_info
