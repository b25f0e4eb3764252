// Byte texts: a text used as a byte buffer, two bytes in each UTF-16 code unit, low byte first. 変換 takes and
// gives them, so a program can carry encoded bytes in an ordinary value.
#pragma once

#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

std::string BytesOfByteText(TextView text);
// An odd byte count leaves the last unit's high byte 0.
Text ByteTextOf(std::string_view bytes);

// 変換(text, from, to). From "EUC", "JIS" or "UTF8" (half-width, compared exactly) the bytes are decoded and the
// text taken as bytes again; to one of them the bytes, read as a text, are encoded. Any other word leaves its
// step out. Decoding first drops the 0 that pads an odd count of encoded bytes, which is no character.
Text ConvertByteText(TextView text, TextView from, TextView to);

}  // namespace rvk::library::encodings
