// The URL form of bytes, as query strings and form data carry text.
#pragma once

#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

// A blank becomes "+"; "@", "A"-"Z", "a"-"z", "0"-"9", "*", "-", "." and "_" stay; every other byte becomes
// "%" and two upper-case hex digits. A byte of 0x80 or more takes the byte after it along as "%XX" whatever it
// is, so the trail byte of a Shift-JIS pair (which may look like a letter) is never left bare.
Text UrlEncode(std::string_view bytes);

}  // namespace rvk::library::encodings
