// Character width and kana conversions, shared by number reading, conditions, the string functions, file
// options and object names.
//
// Full width covers the ASCII range (U+FF01..U+FF5E and the ideographic space) and katakana; half-width katakana
// take voiced and semi-voiced marks as separate characters (ｶﾞ), so converting keeps voicing in both directions.
#pragma once

#include "lang/text/text.h"

namespace rvk::library {

Text ToHalfWidth(TextView text);
Text ToFullWidth(TextView text);
// Katakana that have a hiragana form become hiragana, and the reverse; other characters stay.
Text ToHiragana(TextView text);
Text ToKatakana(TextView text);

}  // namespace rvk::library
