// The font families installed for the screen, from fontconfig (opened with dlopen on first use).
#pragma once

#include <optional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::platform {

// Every name of every family (a family may have a name per language, such as IPAGothic and IPAゴシック), sorted
// and without repeats; nothing with `reason` when fontconfig cannot be had.
std::optional<std::vector<Text>> InstalledFontFamilies(Text& reason);

}  // namespace rvk::platform
