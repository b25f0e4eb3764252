// Where the executable image ends inside an executable file: a payload appended after it is no part of the image.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rvk::runtime {

// The end of the last byte the ELF headers account for (headers, segments, sections, the section table); none
// when `file` is no ELF file of this machine's byte order or its headers point outside it.
std::optional<uint64_t> ElfImageEnd(std::string_view file);

}  // namespace rvk::runtime
