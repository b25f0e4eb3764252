// CP932, the runtime's "system code page", on every platform.
//
// The mapping is a table generated once from glibc's iconv (tools/gen_cp932_table.py) and checked in, so the
// runtime gives the same bytes everywhere and never depends on the host's locale or iconv build.
#pragma once

#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::encodings {

// Bytes that map to nothing become U+FFFD, one per undecodable byte; nothing is ever read past the end of the
// input. A lead byte that forms no assigned pair (a bad or missing trail, an unassigned code) is one U+FFFD, and
// decoding resumes at the byte after it, so "\x82\r\n" gives U+FFFD, CR, LF.
Text DecodeCp932(std::string_view bytes);
// Characters CP932 cannot hold become "?": one "?" per character, so a surrogate pair (a character outside the
// BMP) gives one "?", and a lone surrogate gives one too. Where several codes decode to one character the
// encoder picks the one glibc picks (e.g. U+2252 gives 81 E0, not the NEC 87 90); a few characters encode
// one way only (U+00A5 gives 5C, U+301C gives 81 60).
std::string EncodeCp932(TextView text);

// One code at a time, for the converters that work code by code (EUC-JP, ISO-2022-JP, the scrambler). A code is
// a byte below 0x100, else lead << 8 | trail.
// The character of `code`; U+FFFD when the code is not assigned.
char16_t DecodeCp932Code(int code);
// The code EncodeCp932 gives `unit`, or -1 when CP932 has none (and for every surrogate).
int EncodeCp932Unit(char16_t unit);

}  // namespace rvk::encodings
