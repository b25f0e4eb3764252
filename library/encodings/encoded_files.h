// Whole files read and written in a named encoding.
//
// Paths are as the program wrote them ("\" or "/", drive letters dropped). Reading, writing and their reports are
// the file area's own (library/files/file_support.h), so a file behaves alike whichever command touches it:
// writing replaces the whole file through the one file-writing layer (no bytes of an older, longer file
// survive; a failure leaves the old file as it was), and no program writes the registry store's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lang/engine/engine.h"
#include "library/encodings/encoding.h"

namespace rvk::library::encodings {

// The file's bytes; nothing, after reporting it, when the file cannot be read: as the file functions report it
// (a missing file error 201, or 204 when the path is "0", written without 「」 and evaluated as arithmetic; any
// other failure error 210; each with the warning icon), or with `missingError` and `missingIcon` for a missing
// file.
std::optional<std::string> ReadFileBytes(engine::Engine& engine, const Text& path);
std::optional<std::string> ReadFileBytes(engine::Engine& engine, const Text& path, int missingError, int missingIcon);

// The file decoded; UTF-8 loses a leading byte-order mark. Empty after a reported failure.
Text ReadEncodedFile(engine::Engine& engine, const Text& path, Encoding encoding);

// The text encoded as the file's new content. A failure is reported as 保存 reports it (error 202 with the path
// for a name no file can have, else error 203 with what failed); false when nothing was written.
bool WriteEncodedFile(engine::Engine& engine, TextView text, Encoding encoding, const Text& path);
// The same for bytes as they are.
bool WriteBytesToFile(engine::Engine& engine, std::string_view bytes, const Text& path);

}  // namespace rvk::library::encodings
