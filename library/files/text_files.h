// Files as texts: read whole and decoded, written whole and encoded.
#pragma once

#include <optional>
#include <string>

#include "lang/engine/engine.h"
#include "library/encodings/encoding.h"

namespace rvk::library::files {

// The option word "バイナリ" (after encodings::OptionWord): the file as a byte list.
inline constexpr TextView kBinaryOption = u"バイナリ";

// Line breaks inside values are CR LF: a bare LF becomes CR LF, a CR LF stays.
Text WithCrLf(Text text);

// The file named `fileName` as the function 開け reads it with `optionWord` (already OptionWord'ed): a byte list
// for "バイナリ", decoded text for an encoding word, else UTF-8 or CP932 as the bytes show (DecodeUnlabelled); a
// ".csv" file read as text becomes a table.
// Nothing, after reporting the failure, when the file cannot be read.
std::optional<Text> ReadFileAs(engine::Engine& engine, const Text& fileName, TextView optionWord);

// Text in an encoding (nothing given: the default, CP932 unless the user chose UTF-8).
std::string EncodeFileText(TextView text, std::optional<encodings::Encoding> encoding);

}  // namespace rvk::library::files
