// Reading a program file (the one rvkrun runs, and those 実行 and 参照 bring in): a regular file of a sane size,
// opened without blocking, so that a folder, a named pipe or a device named as a program is refused at once.
#pragma once

#include <cstddef>
#include <string>

namespace rvk::platform {

inline constexpr size_t kLargestProgramFile = size_t{256} << 20;

// The bytes of the program file at `path`; false with `error` saying why it cannot be a program file.
bool ReadProgramFileBytes(const std::string& path, std::string& bytes, std::string& error);

}  // namespace rvk::platform
