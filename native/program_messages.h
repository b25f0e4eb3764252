// Messages between running programs: 開始 with 通信 opens a channel, 送信 sends on it, プログラム間メッセージ is the
// last message received. The channel's mailbox (native/mailbox.h) is polled while the program waits (待機, 休憩);
// each new message, the program's own included, runs the handler procedure once. The last message sent wins.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::native {

void StartCommand(engine::Statement& statement, engine::ProgramContext& context);  // 開始
void SendMessage(engine::Statement& statement, engine::ProgramContext& context);   // 送信
void LastMessage(Text& result, const Text& argument, engine::Engine& engine);      // プログラム間メッセージ

}  // namespace rvk::native
