// File attributes as the language knows them (vocabulary 204), read from and written to this system's files.
//
// Read-only is a file nobody may write (no write permission bit); hidden is a name that starts with "."; a folder
// is a folder. This system has no system or archive marks, so those bits are never set.
#pragma once

#include <cstdint>
#include <string>

#include "lang/text/text.h"

namespace rvk::library::files {

inline constexpr int32_t kReadOnlyAttribute = 1;
inline constexpr int32_t kHiddenAttribute = 2;
inline constexpr int32_t kSystemAttribute = 4;
inline constexpr int32_t kFolderAttribute = 16;
inline constexpr int32_t kArchiveAttribute = 32;

// The attribute bits of a file; -1 with errno in `error` when the file cannot be reached.
int32_t AttributesOf(const std::string& nativePath, int& error);

}  // namespace rvk::library::files
