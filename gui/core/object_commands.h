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
void InsertCommand(engine::Statement& statement, engine::ProgramContext& context);      // 挿入
void PressedKeyFunction(Text& result, const Text& argument, engine::Engine& engine);    // 押したキー
void StackFrontCommand(engine::Statement& statement, engine::ProgramContext& context);  // 最前面
void StackBackCommand(engine::Statement& statement, engine::ProgramContext& context);   // 最背面
void FocusCommand(engine::Statement& statement, engine::ProgramContext& context);       // 焦点
void RedrawCommand(engine::Statement& statement, engine::ProgramContext& context);      // 再描画
void StartMoveCommand(engine::Statement& statement, engine::ProgramContext& context);   // 移動開始
void OnTopCommand(engine::Statement& statement, engine::ProgramContext& context);       // 手前, しない
void ActivateCommand(engine::Statement& statement, engine::ProgramContext& context);    // アクティブ
void UndoCommand(engine::Statement& statement, engine::ProgramContext& context);        // 戻
void ReplaceCommand(engine::Statement& statement, engine::ProgramContext& context);     // 置き換え on a text box
void PlaceSetting(engine::Statement& statement, engine::Engine& engine);                // 場所は
void PlaceFunction(Text& result, const Text& argument, engine::Engine& engine);         // 場所
void ActiveWindowNameFunction(Text& result, const Text& argument, engine::Engine& engine);  // アクティブウィンドウの名前
void SelectedFilesFunction(Text& result, const Text& argument, engine::Engine& engine);    // 選択されたファイル
void MouseXFunction(Text& result, const Text& argument, engine::Engine& engine);           // マウスの横
void MouseYFunction(Text& result, const Text& argument, engine::Engine& engine);           // マウスの縦
void ScreenMouseXFunction(Text& result, const Text& argument, engine::Engine& engine);     // 画面のマウスの横
void ScreenMouseYFunction(Text& result, const Text& argument, engine::Engine& engine);     // 画面のマウスの縦
void PressedButtonFunction(Text& result, const Text& argument, engine::Engine& engine);    // 押したボタン

// The start-up argument text cut at blanks outside double quotes, the quotes taken away, joined by ",".
Text SelectedFiles(TextView commandLine);
void DroppedFilesFunction(Text& result, const Text& argument, engine::Engine& engine);  // ドロップされたファイル

}  // namespace rvk::gui
