// Converting texts: letter case, character width, character codes of the system code page, repetition.
// (Kana conversion is library/text/width_and_kana.h; readings are readings.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lang/text/text.h"

namespace rvk::library::strings {

// Letters to upper / lower case: ASCII and full-width Latin, Latin-1 and Latin Extended-A, Greek and Cyrillic.
// Everything else stays.
Text ToUpperCase(TextView text);
Text ToLowerCase(TextView text);

// 全角 and 半角: the width conversion with the yen sign standing for the backslash ("\" ↔ "￥").
Text ToWideText(TextView text);
Text ToNarrowText(TextView text);

// The CP932 code of the first character as a signed 16-bit number ("あ" is -32096, 0x82A0); a character the code
// page lacks reads as "?". Nothing for an empty text.
std::optional<int32_t> ShiftJisCode(TextView text);
// The character with that CP932 code (one byte up to 255, else two; negative codes are the two-byte ones read as
// signed 16-bit numbers). Nothing for a code that is out of range or names no character.
std::optional<Text> CharacterOfCode(int32_t code);

// The longest text 繰り返せ and スペース build.
inline constexpr size_t kMaxRepeatedLength = 100'000'000;
// `text` `count` times; "" for a count below 1; nothing when the result would pass kMaxRepeatedLength.
std::optional<Text> RepeatText(TextView text, int32_t count);

}  // namespace rvk::library::strings
