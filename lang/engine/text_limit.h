// The longest text a join may make: a program that doubles a text without end stops with error 11 before it
// exhausts memory.
#pragma once

#include <cstddef>

namespace rvk::engine {

inline constexpr size_t kMaxTextLength = size_t{1} << 29;  // UTF-16 units: 1 GiB

// kMaxTextLength, unless a test lowered it to reach it cheaply.
size_t& TextLengthLimit();

}  // namespace rvk::engine
