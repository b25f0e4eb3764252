// Flood fill by scanlines with an explicit stack: a fill never recurses, however large the area.
#pragma once

#include "media/pixels.h"

namespace rvk::media {

// Paints every pixel that is 4-connected to (x, y) and has the seed pixel's colour with `fill`. Colours compare by
// red, green and blue. Nothing happens when the seed lies outside the view or already has the fill colour.
// Returns the rectangle of the pixels changed.
Rect FloodFill(const PixelView& view, int x, int y, Pixel fill);

}  // namespace rvk::media
