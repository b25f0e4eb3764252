// A window's outline cut to its picture: the pixels whose colour differs from the top-left pixel's make up the
// window, row by row.
#pragma once

#include <vector>

#include "media/pixels.h"

namespace rvk::media {

// The runs of pixels that differ from the key colour (the pixel at 0,0; compared by red, green and blue), one
// rectangle one pixel high per run, for rows 0 to `rows` − 1 that the picture has. Rows beyond the picture belong
// to no run.
std::vector<Rect> ShapeRuns(const PixelImage& picture, int rows);

}  // namespace rvk::media
