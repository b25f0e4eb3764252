// Replacing text by text (exact comparison). Replacing by regular expressions is in regex.h and patterns.cpp.
#pragma once

#include "lang/text/text.h"

namespace rvk::library::strings {

// Every occurrence of `search`, left to right and without overlaps, replaced by `replacement`; an empty search
// changes nothing.
Text ReplaceAll(TextView text, TextView search, TextView replacement);

}  // namespace rvk::library::strings
