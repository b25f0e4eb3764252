// Decoding program files: UTF-8 when they start with a BOM or are valid UTF-8, else CP932. Line ends become
// CR LF (a lone LF is a line end too), the form the reader splits at.
#pragma once

#include <string_view>

#include "lang/text/text.h"

namespace rvk::text {

Text DecodeProgramBytes(std::string_view bytes);

}  // namespace rvk::text
