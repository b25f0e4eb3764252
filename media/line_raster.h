// Thin lines (one pixel wide) drawn pixel by pixel, as the turtle draws most of its lines: exact, both end points
// included, in any pen mode and line style.
#pragma once

#include "media/pixels.h"

namespace rvk::media {

// Line styles of 描画スタイル: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible, 6 solid (inside).
inline constexpr int kInvisibleStyle = 5;

// Draws from `from` to `to` (both included) with the pen colour in pen mode `mode` (1-16). The line may reach
// beyond the view; only its visible part is walked. Returns the rectangle touched.
Rect DrawThinLine(const PixelView& view, Point from, Point to, Pixel pen, int mode, int style);

// Sets one pixel in pen mode `mode`; nothing outside the view.
Rect DrawPoint(const PixelView& view, Point at, Pixel pen, int mode);

}  // namespace rvk::media
