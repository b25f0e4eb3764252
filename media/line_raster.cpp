/*
 * Draws points and one-pixel lines into a view, combining each pixel by a raster mode.
 * DrawThinLine first clips a segment that reaches outside the view, then steps along it with
 * Bresenham's algorithm, switching pixels on and off by its style's dash pattern. Both functions
 * return the rectangle they may have touched, and an empty one on their early exits.
 */
#include "media/line_raster.h"

#include <cmath>
#include <cstdlib>

#include "media/raster_ops.h"

namespace rvk::media {
namespace {

// On-off runs of the dashed styles, in pixels.
struct Dashes {
  // Run lengths alternate on and off, starting with on; only the first `count` entries are used.
  int runs[6];
  int count;
};
constexpr Dashes kDashes[] = {
    {{18, 6}, 2},                // dash
    {{3, 3}, 2},                 // dot
    {{9, 6, 3, 6}, 4},           // dash-dot
    {{9, 3, 3, 3, 3, 3}, 6},     // dash-dot-dot
};

// Cuts the segment to the view (one pixel of margin), Liang-Barsky; false when nothing of it is visible.
bool Clip(double& x0, double& y0, double& x1, double& y1, int width, int height) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  // The limits run from -1 to width and from -1 to height, one pixel beyond each edge; each
  // crossing's parameter t is q / p.
  const double q[4] = {x0 + 1, width - x0, y0 + 1, height - y0};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge is either wholly outside it (q < 0) or not limited by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // Entering crossings raise t0 and leaving ones lower t1; once they pass each other the segment
    // misses the view.
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are computed from the original start, so it is saved before it is moved.
  const double ox = x0, oy = y0;
  x0 = ox + t0 * dx;
  y0 = oy + t0 * dy;
  x1 = ox + t1 * dx;
  y1 = oy + t1 * dy;
  return true;
}

}  // namespace

Rect DrawPoint(const PixelView& view, Point at, Pixel pen, int mode) {
  if (!view.Valid() || !view.Bounds().Contains(at.x, at.y)) return {};
  Pixel& pixel = view.At(at.x, at.y);
  pixel = Rop2(mode, pen, pixel);
  return {at.x, at.y, 1, 1};
}

Rect DrawThinLine(const PixelView& view, Point from, Point to, Pixel pen, int mode, int style) {
  if (!view.Valid() || style == kInvisibleStyle || mode == 11) return {};
  const Rect bounds = view.Bounds();
  int x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
  // Clipping runs only when an end lies outside the view. The rounded clipped ends can still fall
  // in the one-pixel margin, which is why each plotted pixel is checked against the bounds below.
  if (!bounds.Contains(x0, y0) || !bounds.Contains(x1, y1)) {
    double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
    if (!Clip(fx0, fy0, fx1, fy1, view.width, view.height)) return {};
    x0 = static_cast<int>(std::lround(fx0));
    y0 = static_cast<int>(std::lround(fy0));
    x1 = static_cast<int>(std::lround(fx1));
    y1 = static_cast<int>(std::lround(fy1));
  }
  const Dashes* dashes = style >= 1 && style <= 4 ? &kDashes[style - 1] : nullptr;
  // Modes outside 1-16 and the copy mode write the pen directly as an opaque colour; the other
  // modes go through Rop2.
  const bool copy = mode < 1 || mode > 16 || mode == kCopyPen;
  const Pixel opaquePen = pen | 0xFF000000u;
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  int run = 0, inRun = 0;
  Rect touched;
  for (;;) {
    bool on = true;
    if (dashes != nullptr) {
      // Even runs are drawn and odd ones skipped. The pattern advances one step per point, so the
      // dot style gives 3 on, 3 off.
      on = run % 2 == 0;
      if (++inRun >= dashes->runs[run]) {
        inRun = 0;
        run = (run + 1) % dashes->count;
      }
    }
    if (on && bounds.Contains(x0, y0)) {
      Pixel& pixel = view.At(x0, y0);
      pixel = copy ? opaquePen : Rop2(mode, pen, pixel);
    }
    if (x0 == x1 && y0 == y1) break;
    // Bresenham step: the error term decides whether x, y or both move toward the end.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
  const int left = std::min(from.x, to.x), top = std::min(from.y, to.y);
  // The result covers the unclipped ends, cut to the view.
  touched = Rect{left, top, std::abs(to.x - from.x) + 1, std::abs(to.y - from.y) + 1}.Intersected(bounds);
  return touched;
}

}  // namespace rvk::media
