// The handlers of the encoding functions and command, as the function and command tables name them.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::encodings {

using engine::Engine;

void ScrambleFunction(Text& result, const Text& argument, Engine& engine);   // 簡易符号化
void ByteListFunction(Text& result, const Text& argument, Engine& engine);   // バイナリ配列
void UrlFormFunction(Text& result, const Text& argument, Engine& engine);    // ＵＲＬ形式
void RestoreFunction(Text& result, const Text& argument, Engine& engine);    // 復元
void EncodeFileFunction(Text& result, const Text& argument, Engine& engine);  // 符号化
void ConvertFunction(Text& result, const Text& argument, Engine& engine);    // 変換

void RestoreCommand(engine::Statement& statement, engine::ProgramContext& context);  // 復元 (command)

}  // namespace rvk::library::encodings
