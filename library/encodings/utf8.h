// UTF-8 as the language's conversions read and write it.
#pragma once

#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

// Two-, three- and four-byte sequences (a character outside the BMP becomes a surrogate pair). Bytes that start
// no well-formed sequence (stray continuations, overlong forms, a sequence cut short) are dropped, the next byte
// being read afresh. A three-byte sequence holding a surrogate gives that code unit, so surrogate pairs written
// one unit at a time read back whole.
Text DecodeUtf8(std::string_view bytes);
// A surrogate pair becomes one four-byte sequence; a lone surrogate, which no UTF-8 can hold, becomes U+FFFD.
std::string EncodeUtf8(TextView text);

}  // namespace rvk::library::encodings
