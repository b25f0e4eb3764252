// EUC-JP: JIS X 0208 with 0x80 added to both bytes, and half-width katakana behind the single shift 0x8E.
#pragma once

#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

// Bare LFs become CR LF. A pair with no CP932 character, a JIS X 0212 character (0x8F and two bytes) and a stray
// byte each become one U+FFFD, as does a lead byte cut off by the end; nothing is read past the end.
Text DecodeEucJp(std::string_view bytes);
// Characters CP932 cannot hold, and CP932's user-defined characters, become "?".
std::string EncodeEucJp(TextView text);

}  // namespace rvk::library::encodings
