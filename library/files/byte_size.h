// ファイルサイズ形式: a byte count as people read it, three significant digits cut (never rounded) down:
// 532 バイト, 1.17 KB, 11.7 KB, 117 KB, 0.97 MB (from 1000 KB on, the next unit), up to EB.
#pragma once

#include <cstdint>

#include "lang/text/text.h"

namespace rvk::library::files {

Text FormatByteSize(int64_t bytes);

}  // namespace rvk::library::files
