// The angle functions: サイン, コサイン, タンジェント and ラジアン take degrees, turned into radians with the
// language's own factor 3.14159 / 180 (not π / 180), so サイン of 90 is slightly below 1; 円周率 is 3.14159. The
// arc functions answer in radians.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::numbers {

inline constexpr double kAngleFactor = 0.017453277777777776;  // 3.14159 / 180

// atan(x / √(1 − x²)); ±π/2 at ±1 where that quotient has no value. Only for −1 ≤ x ≤ 1.
double ArcSine(double x);
// atan(−x / √(1 − x²)) + 2 atan(1); 0 at 1 and π at −1. Only for −1 ≤ x ≤ 1.
double ArcCosine(double x);

void Sine(Text& result, const Text& argument, engine::Engine& engine);         // サイン, ＳＩＮ
void Cosine(Text& result, const Text& argument, engine::Engine& engine);       // コサイン, ＣＯＳ
void Tangent(Text& result, const Text& argument, engine::Engine& engine);      // タンジェント, ＴＡＮ
void Radians(Text& result, const Text& argument, engine::Engine& engine);      // ラジアン
void Pi(Text& result, const Text& argument, engine::Engine& engine);           // 円周率
void ArcTangentFunction(Text& result, const Text& argument, engine::Engine& engine);  // アークタンジェント
void ArcSineFunction(Text& result, const Text& argument, engine::Engine& engine);     // アークサイン
void ArcCosineFunction(Text& result, const Text& argument, engine::Engine& engine);   // アークコサイン

}  // namespace rvk::library::numbers
