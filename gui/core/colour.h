// Colours as programs write them (names, &h hexadecimal, #decimal, palette numbers) and as properties read them
// back. A colour value is a Windows-style COLORREF: red in the low byte; system colours have the top bit set.
#pragma once

#include <cstdint>

#include "lang/text/text.h"

namespace rvk::gui {

using ColourValue = uint32_t;

// The colour of an already evaluated text: a name of the colour vocabulary (also with 色 or いろ after it),
// &hRRGGBB, &h and eight digits (the value unchanged), #decimal, 0-15 the palette, 16-22 system colours; anything
// else is black.
ColourValue ReadColourText(TextView value);

// "&h" and RRGGBB in upper case; a system colour gives its eight hexadecimal digits.
Text ColourText(ColourValue colour);

inline bool IsSystemColour(ColourValue colour) { return (colour & 0x80000000u) != 0; }
inline int RedOf(ColourValue colour) { return static_cast<int>(colour & 0xFF); }
inline int GreenOf(ColourValue colour) { return static_cast<int>((colour >> 8) & 0xFF); }
inline int BlueOf(ColourValue colour) { return static_cast<int>((colour >> 16) & 0xFF); }
constexpr ColourValue MakeColour(int red, int green, int blue) {
  return static_cast<ColourValue>(red & 0xFF) | (static_cast<ColourValue>(green & 0xFF) << 8) |
         (static_cast<ColourValue>(blue & 0xFF) << 16);
}

}  // namespace rvk::gui
