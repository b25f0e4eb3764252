// UTF-8 <-> UTF-16 conversion for the edges of the runtime (terminal, OS names, UTF-8 program files).
#pragma once

#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::text {

// Invalid or truncated sequences become U+FFFD; 4-byte sequences become surrogate pairs.
Text FromUtf8(std::string_view bytes);
// Unpaired surrogates become U+FFFD.
std::string ToUtf8(TextView text);
// Strict check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// For texts known to be ASCII (numbers, option words written in the source).
inline Text FromAscii(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

}  // namespace rvk::text
