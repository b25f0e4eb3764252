// 絶対値, 平方根, べき乗 and ログ.
//
// A value outside a function's domain reports an error and gives the empty text, so no NaN or infinity ever
// becomes a value: the square root of a negative number reports error 5, a logarithm of zero or less error 4; an
// exponential too large for a double is a numeric overflow (error 90).
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::numbers {

void Absolute(Text& result, const Text& argument, engine::Engine& engine);     // 絶対値
void SquareRoot(Text& result, const Text& argument, engine::Engine& engine);   // 平方根, 平方
void Exponential(Text& result, const Text& argument, engine::Engine& engine);  // べき乗
void Logarithm(Text& result, const Text& argument, engine::Engine& engine);    // ログ, ＬＯＧ

}  // namespace rvk::library::numbers
