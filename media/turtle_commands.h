// The turtle's commands, settings and functions, as the registration tables call them.
#pragma once

#include "gui/core/colour.h"
#include "lang/engine/engine.h"

namespace rvk::media {

using engine::ProgramContext;
using engine::Statement;

void TurnRight(Statement& statement, ProgramContext& context);     // 右へ
void TurnLeft(Statement& statement, ProgramContext& context);      // 左へ
void Forward(Statement& statement, ProgramContext& context);       // 前へ
void Backward(Statement& statement, ProgramContext& context);      // 後ろへ
void MoveObject(Statement& statement, ProgramContext& context);    // 進
void Tree(Statement& statement, ProgramContext& context);          // 枝
void Circle(Statement& statement, ProgramContext& context);        // 円
void Line(Statement& statement, ProgramContext& context);          // 線
void Rectangle(Statement& statement, ProgramContext& context);     // 四角形
void DrawPointCommand(Statement& statement, ProgramContext& context);  // 点
void Fill(Statement& statement, ProgramContext& context);          // 塗れ
void Write(Statement& statement, ProgramContext& context);         // 書け
void Stamp(Statement& statement, ProgramContext& context);         // スタンプ
void BigStamp(Statement& statement, ProgramContext& context);      // 大きくスタンプ
void Clear(Statement& statement, ProgramContext& context);         // クリア
void PenUp(Statement& statement, ProgramContext& context);         // 上げ
void PenDown(Statement& statement, ProgramContext& context);       // 下げ
void ShowTurtle(Statement& statement, ProgramContext& context);    // 出て
void HideTurtle(Statement& statement, ProgramContext& context);    // 隠れ

void ColourSetting(Statement& statement, engine::Engine& engine);      // 色は
void ShapeSetting(Statement& statement, engine::Engine& engine);       // 形は
void BackgroundSetting(Statement& statement, engine::Engine& engine);  // 背景は
void HeadingSetting(Statement& statement, engine::Engine& engine);     // 向きは
void WidthSetting(Statement& statement, engine::Engine& engine);       // 太さは
void PositionSetting(Statement& statement, engine::Engine& engine);    // 位置は

void TurtleXFunction(Text& result, const Text& argument, engine::Engine& engine);       // アイコンの横
void TurtleYFunction(Text& result, const Text& argument, engine::Engine& engine);       // アイコンの縦
void TurtleColourFunction(Text& result, const Text& argument, engine::Engine& engine);  // アイコンの色
void PixelColourFunction(Text& result, const Text& argument, engine::Engine& engine);   // 色
void RgbFunction(Text& result, const Text& argument, engine::Engine& engine);           // ＲＧＢ
void HlsFunction(Text& result, const Text& argument, engine::Engine& engine);           // ＨＬＳ

// The colour of hue, luminance and saturation, each on the scale 0 to 240.
gui::ColourValue ColourOfHls(int hue, int luminance, int saturation);

}  // namespace rvk::media
