// The longest text a program may make: a program that doubles a text without end (a join, a replacement, a
// repeat, an embedding …) stops with error 11 before it exhausts memory.
#pragma once

#include <cstddef>

#include "lang/text/text.h"

namespace rvk::engine {

class Engine;

inline constexpr size_t kMaxTextLength = size_t{1} << 29;  // UTF-16 units: 1 GiB

// kMaxTextLength, unless a test lowered it to reach it cheaply.
size_t& TextLengthLimit();

// Whether a text of `kept` + `added` units is within the limit. When it is not, error 11 is reported (naming
// `word`) and the program is stopped; the caller then makes nothing.
bool TextFits(Engine& engine, size_t kept, size_t added, TextView word);
// Reports error 11 (naming `word`) and stops the program: what TextFits does when the text does not fit.
void StopTextTooLong(Engine& engine, TextView word);

}  // namespace rvk::engine
