/*
 * Turns a picture into a window shape as one-pixel-high rectangles: each row is scanned left to
 * right, and each stretch of pixels unlike the key colour becomes one run.
 */
#include "media/window_shape.h"

namespace rvk::media {

std::vector<Rect> ShapeRuns(const PixelImage& picture, int rows) {
  std::vector<Rect> runs;
  if (picture.Empty()) return runs;
  const Pixel key = Rgb(picture.At(0, 0));
  const int height = std::min(rows, picture.height);
  for (int y = 0; y < height; ++y) {
    int start = -1;
    for (int x = 0; x < picture.width; ++x) {
      const bool inside = Rgb(picture.At(x, y)) != key;
      if (inside && start < 0) start = x;
      if (!inside && start >= 0) {
        runs.push_back({start, y, x - start, 1});
        start = -1;
      }
    }
    // A run that reaches the right edge is closed here; for example, width 5 with a run starting
    // at 3 gives a rectangle 2 wide.
    if (start >= 0) runs.push_back({start, y, picture.width - start, 1});
  }
  return runs;
}

}  // namespace rvk::media
