// Base64 with the standard alphabet, "=" padding and lines of 72 characters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

inline constexpr size_t kBase64LineLength = 72;

// Lines of 72 characters joined with CR LF (no line break after the last); no bytes give the empty text.
Text Base64Encode(std::string_view bytes);
// Reads up to the first "=" or the end and ignores every character outside the alphabet, line breaks included;
// trailing bits that make no whole byte are dropped. `keepResponding`, when given, is called every 100
// characters so that a long decoding does not freeze the program's windows.
std::string Base64Decode(TextView text, const std::function<void()>& keepResponding = {});

}  // namespace rvk::library::encodings
