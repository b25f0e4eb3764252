// 表示 and the simple dialogs: 質問, 入力, 応答/それ and the program title.
#pragma once

#include "lang/engine/registry.h"

namespace rvk::engine::display {

void Display(Statement& statement, ProgramContext& context);                    // command 表示
void Question(Text& result, const Text& argument, Engine& engine);              // function 質問
void Input(Text& result, const Text& argument, Engine& engine);                 // function 入力
void AnswerFunction(Text& result, const Text& argument, Engine& engine);        // function 応答, それ
void TitleFunction(Text& result, const Text& argument, Engine& engine);         // function タイトル
void TitleSetting(Statement& statement, Engine& engine);                        // setting タイトル

}  // namespace rvk::engine::display
