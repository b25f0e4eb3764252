// The runtime's one text type.
//
// Every value in a Ruvaki program is text. Inside the runtime a text is UTF-16 held in std::u16string, and one
// character is one UTF-16 code unit: positions the program sees are 1-based indexes into that array. Bytes from
// outside (files, the terminal, the OS) are converted at the edges: UTF-8 for the terminal and for program files
// that are valid UTF-8, CP932 (the "system code page") for everything the language reads or writes as bytes.
// Line breaks inside values are CR LF.
#pragma once

#include <string>
#include <string_view>

namespace rvk {

using Text = std::u16string;
using TextView = std::u16string_view;

inline constexpr char16_t kMark = u'\u0003';  // encloses each particle found in a statement
inline constexpr TextView kLineBreak = u"\r\n";

}  // namespace rvk
