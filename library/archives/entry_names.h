// Names inside archives, as this runtime reads and writes them.
//
// A name is UTF-8 when its bytes are valid UTF-8 and CP932 otherwise (archives made on the language's home system
// name files in its code page). Both "/" and "\" separate folders; a drive letter and leading separators are
// dropped, as are "." parts, so every name lies below the folder it is unpacked into; a name with a ".." part is
// refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rvk::library::archives {

// The parts (UTF-8) of an entry's name; nothing when the name climbs out with ".."; no parts for a name that is
// only the folder itself ("/", "./").
std::optional<std::vector<std::string>> EntryPathParts(std::string_view rawName);

// The entry's name as a text the program reads (decoded as above, unchanged otherwise).
std::string DecodedEntryName(std::string_view rawName);

// Whether a link at `linkParts` pointing to `target` stays inside the folder: the target is relative and never
// climbs above the folder on the way.
bool LinkStaysInside(const std::vector<std::string>& linkParts, std::string_view target);

}  // namespace rvk::library::archives
