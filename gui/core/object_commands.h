// The commands and functions of the object system, as the command and function tables call them.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::gui {

// 作れ for a name that is no folder, shortcut or archive (library/files/creation.cpp decides those first).
void MakeObjectCommand(engine::Statement& statement, engine::Engine& engine);
void UseCommand(engine::Statement& statement, engine::ProgramContext& context);         // 使う
void RemoveCommand(engine::Statement& statement, engine::ProgramContext& context);      // 消せ
void CloseCommand(engine::Statement& statement, engine::ProgramContext& context);       // 閉じる
void KeepOpenCommand(engine::Statement& statement, engine::ProgramContext& context);    // 閉じない
void ChangeCommand(engine::Statement& statement, engine::ProgramContext& context);      // 変え
void AboutCommand(engine::Statement& statement, engine::ProgramContext& context);       // ついて
void EndAboutCommand(engine::Statement& statement, engine::ProgramContext& context);    // ついて終わり
void PressedKeyFunction(Text& result, const Text& argument, engine::Engine& engine);    // 押したキー
void DroppedFilesFunction(Text& result, const Text& argument, engine::Engine& engine);  // ドロップされたファイル

}  // namespace rvk::gui
