// 再生, リピート再生, 一時停止, 再開, 停止 and the media form of 命令.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::media {

void Play(engine::Statement& statement, engine::ProgramContext& context);        // 再生
void PlayRepeatedly(engine::Statement& statement, engine::ProgramContext& context);  // リピート再生
void Pause(engine::Statement& statement, engine::ProgramContext& context);       // 一時停止
void Resume(engine::Statement& statement, engine::ProgramContext& context);      // 再開
void Stop(engine::Statement& statement, engine::ProgramContext& context);        // 停止
// 命令 to MCI: the evaluated text is sent as a media command string; its reply becomes それ.
void SendMediaCommand(engine::Engine& engine, const Text& command);

}  // namespace rvk::media
