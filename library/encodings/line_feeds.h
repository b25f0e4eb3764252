// Line breaks of the Japanese mail encodings, which come from systems that end lines with LF alone.
#pragma once

#include "lang/text/text.h"

namespace rvk::library::encodings {

// Appends a byte below 0x80 as its character; a bare LF becomes CR LF, while the LF of a CR LF stays one LF, so
// a file with CR LF lines reads back unchanged.
inline void AppendSingleByte(Text& out, unsigned char byte) {
  if (byte == '\n' && (out.empty() || out.back() != u'\r')) out.push_back(u'\r');
  out.push_back(static_cast<char16_t>(byte));
}

}  // namespace rvk::library::encodings
