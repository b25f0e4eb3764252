// 作業フォルダ: the current folder, as a setting and as a function.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::settings {

// The setting: changes the current folder to the evaluated path ("\" or "/", a drive letter is dropped);
// error 201 with the path when that fails.
void WorkFolderSetting(engine::Statement& statement, engine::Engine& engine);
// The function: the current folder, ending with "/".
void WorkFolderFunction(Text& result, const Text& argument, engine::Engine& engine);

}  // namespace rvk::library::settings
