// 簡易符号化: the language's simple character scrambler, which hides a text from a casual glance.
//
// Each character c becomes the character at position key + K − position(c) of the system code page's
// characters in code order (modulo their count), so applying it twice with the same key gives the text back and
// every result is a character CP932 can save. Positions rather than raw codes: CP932's code space has gaps, and
// a raw code would often land on no character at all. The scrambled set is every CP932 character except the
// controls and the user-defined area; other characters (line breaks among them) are left as they are.
#pragma once

#include "lang/text/text.h"

namespace rvk::library::encodings {

// The runtime's fixed offset K.
inline constexpr int kScrambleOffset = 7919;

Text Scramble(TextView text, int key);

}  // namespace rvk::library::encodings
