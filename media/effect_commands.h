// The picture effects as commands: filters that change an object's picture and transitions that turn one
// object's picture into another's on the screen.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::media {

using engine::ProgramContext;
using engine::Statement;

void NegativeCommand(Statement& statement, ProgramContext& context);      // ネガポジ, 色反転
void TurnHalfCommand(Statement& statement, ProgramContext& context);      // 右回転
void MirrorCommand(Statement& statement, ProgramContext& context);        // 左右回転
void FlipCommand(Statement& statement, ProgramContext& context);          // 上下回転
void GreyCommand(Statement& statement, ProgramContext& context);          // 白黒
void EmbossCommand(Statement& statement, ProgramContext& context);        // エンボス
void SepiaCommand(Statement& statement, ProgramContext& context);         // セピア
void SolariseCommand(Statement& statement, ProgramContext& context);      // ソラリゼーション
void SharpenCommand(Statement& statement, ProgramContext& context);       // 鮮明化
void BlurCommand(Statement& statement, ProgramContext& context);          // ぼかし
void MosaicCommand(Statement& statement, ProgramContext& context);        // モザイク
void ContrastCommand(Statement& statement, ProgramContext& context);      // コントラスト
void RotateCommand(Statement& statement, ProgramContext& context);        // 回転
void BlendCommand(Statement& statement, ProgramContext& context);         // 合成
void GradientCommand(Statement& statement, ProgramContext& context);      // グラデーション
void FadeInCommand(Statement& statement, ProgramContext& context);        // フェードイン
void FadeOutCommand(Statement& statement, ProgramContext& context);       // フェードアウト
void SlideInCommand(Statement& statement, ProgramContext& context);       // スライドイン
void SlideOutCommand(Statement& statement, ProgramContext& context);      // スライドアウト
void RandomDotsCommand(Statement& statement, ProgramContext& context);    // ランダムドット
void RandomLinesCommand(Statement& statement, ProgramContext& context);   // ランダムライン
void StripeInCommand(Statement& statement, ProgramContext& context);      // ストライプイン
void StripeOutCommand(Statement& statement, ProgramContext& context);     // ストライプアウト

}  // namespace rvk::media
