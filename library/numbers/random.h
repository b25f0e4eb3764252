// 乱数: whole random numbers from the engine's generator.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "lang/engine/engine.h"

namespace rvk::library::numbers {

// A fraction in [0, 1) with 53 random bits.
double RandomFraction(std::mt19937& generator);
// A whole number from 0 to n inclusive: the whole part of (n + 1, rounded to a 32-bit whole number) × a random
// fraction; a negative n gives 0 down to n the same way. Nothing when n + 1 does not fit in 32 bits.
std::optional<int64_t> RandomUpTo(double n, std::mt19937& generator);

void Random(Text& result, const Text& argument, engine::Engine& engine);  // 乱数

}  // namespace rvk::library::numbers
