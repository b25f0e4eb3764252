// 演奏 and the music settings 音色 and テンポ.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::media {

void PlayMusic(engine::Statement& statement, engine::ProgramContext& context);  // 演奏
void InstrumentSetting(engine::Statement& statement, engine::Engine& engine);   // 音色
void TempoSetting(engine::Statement& statement, engine::Engine& engine);        // テンポ

}  // namespace rvk::media
