// ISO-2022-JP ("JIS"): seven-bit JIS X 0208 between escape sequences, as mail and old web pages carry it.
#pragma once

#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

// ESC $ @, ESC $ B and ESC $ ( B/O/Q switch to JIS X 0208 pairs; ESC ( I to seven-bit half-width katakana; any
// other ESC ( F back to single bytes; other two-byte sets give one U+FFFD a pair. Escape sequences are not part
// of the text; one cut off by the end is dropped. Outside pairs a bare LF becomes CR LF, and bytes of 0x80 and
// above are read as CP932 single bytes (half-width katakana written unchanged by EncodeIso2022Jp).
Text DecodeIso2022Jp(std::string_view bytes);
// ESC $ B before each run of two-byte characters, ESC ( B before each run of single bytes (also at the start),
// and ESC ( B after a final two-byte run. Half-width katakana are written as their CP932 bytes. Characters
// CP932 cannot hold, and CP932's user-defined characters, become "?".
std::string EncodeIso2022Jp(TextView text);

}  // namespace rvk::library::encodings
