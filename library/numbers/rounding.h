// Rounding: 切り捨て, 小数切り捨て, 四捨五入 and 切り上げ.
//
// Each scales the value by a power of ten, acts on the whole part and scales back. The scaled value is first
// rounded to 15 significant digits, the precision every value has as text, so that binary noise in the product
// (0.29 × 100 = 28.999999999999996) does not move the result to the wrong side of a whole number.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::numbers {

// `digits` decimals kept, the rest dropped toward zero (2.459, 2 → 2.45); negative digits drop tens, hundreds.
double TruncateDigits(double value, int digits);
// Half away from zero at the language's place: places 0 and 1 give a whole number, place p > 1 keeps p − 1
// decimals, a negative place rounds to tens, hundreds (2.45, 2 → 2.5; −2.5, 0 → −3).
double RoundAtPlace(double value, int place);
// The whole part, toward minus infinity, of the scaled value plus 0.9: a fraction below 0.1 is not raised
// (2.05, 0 → 2; 2.1, 0 → 3; −2.5, 0 → −2).
double RoundUpDigits(double value, int digits);

void Truncate(Text& result, const Text& argument, engine::Engine& engine);       // 切り捨て
void Floor(Text& result, const Text& argument, engine::Engine& engine);          // 小数切り捨て
void RoundHalfUp(Text& result, const Text& argument, engine::Engine& engine);    // 四捨五入
void RoundUp(Text& result, const Text& argument, engine::Engine& engine);        // 切り上げ

}  // namespace rvk::library::numbers
