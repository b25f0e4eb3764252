// 32-bit words: the logic functions (論理和, 論理積, 排他的論理和, 論理等価, 論理包含) and the hexadecimal texts
// (１６進数, １０進数).
//
// A number is taken as a 32-bit two's complement word: rounded to a whole number (halves to even), from
// −2147483648 up to 4294967295, so −1 and 4294967295 are both FFFFFFFF. The logic functions answer the signed
// word (論理和 of &HFFFF0000 and 0 is −65536); beyond that range a number is a numeric overflow (error 90).
#pragma once

#include <cstdint>
#include <optional>

#include "lang/engine/engine.h"

namespace rvk::library::numbers {

// The word a number stands for; nothing when it does not fit in 32 bits.
std::optional<uint32_t> ToWord(double value);
// Upper-case hexadecimal digits without a prefix or leading zeros (255 → FF, −1 → FFFFFFFF).
Text HexText(uint32_t word);
// Hexadecimal digits (after an optional "&h" in any letter case, in any width) as a number; nothing when a
// character is not a hexadecimal digit. No digits at all read as 0.
std::optional<double> ReadHex(TextView text);

void Or(Text& result, const Text& argument, engine::Engine& engine);           // 論理和, ＯＲ
void And(Text& result, const Text& argument, engine::Engine& engine);          // 論理積
void Xor(Text& result, const Text& argument, engine::Engine& engine);          // 排他的論理和, ＸＯＲ
void Equivalent(Text& result, const Text& argument, engine::Engine& engine);   // 論理等価
void Implies(Text& result, const Text& argument, engine::Engine& engine);      // 論理包含
void ToHexadecimal(Text& result, const Text& argument, engine::Engine& engine);  // １６進数, １６進
void ToDecimal(Text& result, const Text& argument, engine::Engine& engine);      // １０進数, １０進

}  // namespace rvk::library::numbers
