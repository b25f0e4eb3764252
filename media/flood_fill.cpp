#include "media/flood_fill.h"

#include <vector>

namespace rvk::media {

Rect FloodFill(const PixelView& view, int x, int y, Pixel fill) {
  if (!view.Valid() || !view.Bounds().Contains(x, y)) return {};
  const Pixel target = Rgb(view.At(x, y));
  fill = Rgb(fill) | 0xFF000000u;
  if (target == Rgb(fill)) return {};
  int left = x, right = x, top = y, bottom = y;
  // Each entry is a run to look at: a row and a column in it known to hold the target colour.
  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack{{x, y}};
  auto matches = [&](const Pixel* row, int column) { return Rgb(row[column]) == target; };
  while (!stack.empty()) {
    const Seed seed = stack.back();
    stack.pop_back();
    Pixel* row = view.Row(seed.y);
    if (!matches(row, seed.x)) continue;  // filled since it was pushed
    int start = seed.x, end = seed.x;
    while (start > 0 && matches(row, start - 1)) --start;
    while (end + 1 < view.width && matches(row, end + 1)) ++end;
    for (int i = start; i <= end; ++i) row[i] = fill;
    left = std::min(left, start);
    right = std::max(right, end);
    top = std::min(top, seed.y);
    bottom = std::max(bottom, seed.y);
    // One seed per run of target pixels in the rows above and below.
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= view.height) continue;
      const Pixel* next = view.Row(ny);
      bool inRun = false;
      for (int i = start; i <= end; ++i) {
        if (matches(next, i)) {
          if (!inRun) stack.push_back({i, ny});
          inRun = true;
        } else {
          inRun = false;
        }
      }
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace rvk::media
