// The turtle's pictures: one 32 × 32 picture for every 15 degrees of bearing, drawn by this runtime from a few
// ellipses (shell, head, legs, tail) in colours of the 16-colour table, transparent around the turtle.
#pragma once

#include "media/pixels.h"

namespace rvk::media {

inline constexpr int kTurtleSize = 32;

// The picture for a bearing (clockwise from up; rounded down to a multiple of 15). Bearing 0 is also the turtle's
// own shape.
const PixelImage& HeadingPicture(int bearing);

}  // namespace rvk::media
