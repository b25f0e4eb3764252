/*
 * Changes pixels packed as 0xAARRGGBB in place, each filter first clipping its area to the view.
 * Per-pixel filters go through EachPixel, which writes each pixel from a function of its old
 * value. Filters that read neighbours go through Convolve, which first snapshots the area into a
 * Copy so every output comes from unchanged input. Blur, Mosaic, Rotate, Gradient and Blend walk
 * the pixels themselves. Colours built with With keep the pixel's alpha byte.
 */
#include "media/effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/turtle.h"

namespace rvk::media {
namespace {

// Channels of a packed pixel: red in bits 16-23, green in 8-15, blue in 0-7.
int R(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
int G(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
int B(Pixel p) { return static_cast<int>(p & 0xFF); }
Pixel With(Pixel alphaFrom, int r, int g, int b) { return (alphaFrom & 0xFF000000u) | Rgb(MakePixel(r, g, b)); }
// Weighted brightness at 299, 587 and 114 per mille, rounded. Pure red 255 gives (76245 + 500) /
// 1000 = 76.
int Luma(Pixel p) { return (R(p) * 299 + G(p) * 587 + B(p) * 114 + 500) / 1000; }

template <class Change>
void EachPixel(const PixelView& view, Rect area, Change change) {
  // Clipping here lets callers pass any rectangle, including one partly or wholly outside the
  // view.
  area = area.Intersected(view.Bounds());
  for (int y = area.y; y < area.Bottom(); ++y) {
    Pixel* row = view.Row(y);
    for (int x = area.x; x < area.Right(); ++x) row[x] = change(row[x]);
  }
}

// The pixels of `area` as they were, for filters that read neighbours.
struct Copy {
  Rect area;
  std::vector<Pixel> pixels;
  // Pixels are stored row by row, `area.width` per row, so a pixel's index is (y - area.y) * width
  // + (x - area.x). The area must lie inside the view.
  Copy(const PixelView& view, Rect a) : area(a) {
    pixels.reserve(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (int y = a.y; y < a.Bottom(); ++y) pixels.insert(pixels.end(), view.Row(y) + a.x, view.Row(y) + a.Right());
  }
  // Clamped to the area's edge.
  Pixel At(int x, int y) const {
    // Neighbours outside the area repeat the nearest edge pixel, so kernels need no bounds checks
    // at the border.
    x = std::clamp(x, area.x, area.Right() - 1);
    y = std::clamp(y, area.y, area.Bottom() - 1);
    return pixels[static_cast<size_t>(y - area.y) * static_cast<size_t>(area.width) + (x - area.x)];
  }
};

template <class Kernel>
void Convolve(const PixelView& view, Rect area, Kernel kernel) {
  area = area.Intersected(view.Bounds());
  if (area.Empty()) return;
  // Without the snapshot, a kernel would read neighbours already overwritten earlier in the same
  // pass.
  const Copy before(view, area);
  for (int y = area.y; y < area.Bottom(); ++y) {
    Pixel* row = view.Row(y);
    for (int x = area.x; x < area.Right(); ++x) row[x] = kernel(before, x, y);
  }
}

}  // namespace

void Invert(const PixelView& view, Rect area) {
  // XOR with 0x00FFFFFF turns each channel c into 255 - c and leaves alpha alone; applying it
  // twice restores the picture.
  EachPixel(view, area, [](Pixel p) { return p ^ 0x00FFFFFFu; });
}

void MirrorLeftRight(const PixelView& view, Rect area) {
  area = area.Intersected(view.Bounds());
  for (int y = area.y; y < area.Bottom(); ++y) std::reverse(view.Row(y) + area.x, view.Row(y) + area.Right());
}

void MirrorTopBottom(const PixelView& view, Rect area) {
  area = area.Intersected(view.Bounds());
  // Rows are swapped from both ends inward; with an odd height the middle row stays put.
  for (int top = area.y, bottom = area.Bottom() - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(view.Row(top) + area.x, view.Row(top) + area.Right(), view.Row(bottom) + area.x);
  }
}

void TurnHalf(const PixelView& view, Rect area) {
  // Mirroring both ways gives a half turn about the area's centre.
  MirrorLeftRight(view, area);
  MirrorTopBottom(view, area);
}

void Grey(const PixelView& view, Rect area) {
  EachPixel(view, area, [](Pixel p) {
    const int grey = Luma(p);
    return With(p, grey, grey, grey);
  });
}

void Sepia(const PixelView& view, Rect area) {
  EachPixel(view, area, [](Pixel p) {
    const int grey = Luma(p);
    return With(p, grey + 40, grey + 20, grey - 20);
  });
}

void Solarise(const PixelView& view, Rect area) {
  // A channel above 127 is reflected: 200 becomes 55, while 100 stays 100.
  auto turn = [](int c) { return c > 127 ? 255 - c : c; };
  EachPixel(view, area, [&](Pixel p) { return With(p, turn(R(p)), turn(G(p)), turn(B(p))); });
}

void Emboss(const PixelView& view, Rect area) {
  Convolve(view, area, [](const Copy& before, int x, int y) {
    // The brightness difference between the lower-right and upper-left neighbours, centred on 128;
    // a flat area gives plain 128 grey.
    const int relief = 128 + Luma(before.At(x + 1, y + 1)) - Luma(before.At(x - 1, y - 1));
    return With(before.At(x, y), relief, relief, relief);
  });
}

void Sharpen(const PixelView& view, Rect area) {
  Convolve(view, area, [](const Copy& before, int x, int y) {
    const Pixel c = before.At(x, y), n = before.At(x, y - 1), s = before.At(x, y + 1), w = before.At(x - 1, y),
                e = before.At(x + 1, y);
    // Five times the centre minus its four neighbours. Equal neighbours give the centre back;
    // differences are strengthened.
    auto channel = [&](int (*of)(Pixel)) { return 5 * of(c) - of(n) - of(s) - of(w) - of(e); };
    return With(c, channel(R), channel(G), channel(B));
  });
}

void Blur(const PixelView& view, Rect area) {
  area = area.Intersected(view.Bounds());
  if (area.Empty()) return;
  // Sums of three across, then of three of those down: the channels ride in 16-bit lanes of one word.
  const int width = area.width, height = area.height;
  // Each channel gets a 16-bit lane in a 64-bit word (red at bit 32, green at 16, blue at 0). Nine
  // values sum to at most 9 × 255 = 2295, so no lane carries into the next, and all three channels
  // are summed by one addition.
  auto spread = [](Pixel p) {
    return static_cast<uint64_t>((p >> 16) & 0xFF) << 32 | static_cast<uint64_t>((p >> 8) & 0xFF) << 16 | (p & 0xFF);
  };
  std::vector<uint64_t> across(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const Pixel* row = view.Row(area.y + y) + area.x;
    uint64_t* out = across.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // First pass: sums of three across, with the end pixels repeated at the left and right
      // edges.
      out[x] = spread(row[std::max(x - 1, 0)]) + spread(row[x]) + spread(row[std::min(x + 1, width - 1)]);
    }
  }
  for (int y = 0; y < height; ++y) {
    // Second pass: three of the horizontal sums added down, with the top and bottom rows repeated.
    const uint64_t* up = across.data() + static_cast<size_t>(std::max(y - 1, 0)) * width;
    const uint64_t* here = across.data() + static_cast<size_t>(y) * width;
    const uint64_t* down = across.data() + static_cast<size_t>(std::min(y + 1, height - 1)) * width;
    Pixel* row = view.Row(area.y + y) + area.x;
    for (int x = 0; x < width; ++x) {
      const uint64_t sum = up[x] + here[x] + down[x];
      // Adding 4 rounds the division by 9: a lane sum of 2290 gives 254. Only the pixel's own
      // alpha is kept.
      const auto mean = [&](int shift) { return static_cast<Pixel>((((sum >> shift) & 0xFFFF) + 4) / 9); };
      row[x] = (row[x] & 0xFF000000u) | mean(32) << 16 | mean(16) << 8 | mean(0);
    }
  }
}

void Mosaic(const PixelView& view, Rect area, int block) {
  area = area.Intersected(view.Bounds());
  // Block sizes below 1 become 1, which keeps the loops advancing.
  if (block < 1) block = 1;
  for (int top = area.y; top < area.Bottom(); top += block) {
    for (int left = area.x; left < area.Right(); left += block) {
      // Cells at the right and bottom edges are cut to the area: a 20-pixel-wide area with block 8
      // gets cells 8, 8 and 4 wide.
      const Rect cell = Rect{left, top, block, block}.Intersected(area);
      int64_t r = 0, g = 0, b = 0;
      for (int y = cell.y; y < cell.Bottom(); ++y) {
        for (int x = cell.x; x < cell.Right(); ++x) {
          const Pixel p = view.At(x, y);
          r += R(p);
          g += G(p);
          b += B(p);
        }
      }
      const int64_t n = static_cast<int64_t>(cell.width) * cell.height;
      // Each channel's mean is rounded by adding half the pixel count before dividing.
      const int mr = static_cast<int>((r + n / 2) / n), mg = static_cast<int>((g + n / 2) / n),
                mb = static_cast<int>((b + n / 2) / n);
      EachPixel(view, cell, [&](Pixel p) { return With(p, mr, mg, mb); });
    }
  }
}

void Contrast(const PixelView& view, Rect area, int amount) {
  // Channels are spread away from 128 by (100 + amount) / 100, never by less than 0. Amount 50
  // turns 200 into 72 × 1.5 + 128 = 236; -100 or less turns every channel into 128.
  const double factor = std::max(0.0, (100.0 + amount) / 100.0);
  int table[256];
  // The 256-entry table computes each mapping once rather than once per pixel.
  for (int c = 0; c < 256; ++c) table[c] = static_cast<int>(std::lround((c - 128) * factor + 128));
  EachPixel(view, area, [&](Pixel p) { return With(p, table[R(p)], table[G(p)], table[B(p)]); });
}

void Rotate(const PixelView& view, double degrees, Pixel background) {
  if (!view.Valid()) return;
  // Reads come from a copy of the whole view, because the view itself is overwritten as the loop
  // goes.
  const Copy before(view, view.Bounds());
  const double radians = degrees * kRadiansPerDegree;
  const double c = std::cos(radians), s = std::sin(radians);
  const double cx = view.width / 2.0, cy = view.height / 2.0;
  for (int y = 0; y < view.height; ++y) {
    Pixel* row = view.Row(y);
    for (int x = 0; x < view.width; ++x) {
      // Screen y grows downward: turning the picture anticlockwise turns each point back clockwise.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      // Each target pixel's centre, measured from the view's centre, is turned to find the source
      // pixel it shows; sampling takes the nearest pixel.
      const int sx = static_cast<int>(std::floor(cx + dx * c - dy * s));
      const int sy = static_cast<int>(std::floor(cy + dx * s + dy * c));
      // Source points outside the picture take the background colour, made opaque.
      row[x] = view.Bounds().Contains(sx, sy) ? before.At(sx, sy) : (background | 0xFF000000u);
    }
  }
}

void Gradient(const PixelView& view, Rect area, Pixel start, Pixel end, int direction) {
  area = area.Intersected(view.Bounds());
  if (area.Empty()) return;
  // The span is the largest position along the direction: width - 1, height - 1, or width + height
  // - 2 for the diagonal.
  const int span = direction == 1 ? area.width - 1 : direction == 2 ? area.width + area.height - 2 : area.height - 1;
  for (int y = area.y; y < area.Bottom(); ++y) {
    Pixel* row = view.Row(y);
    for (int x = area.x; x < area.Right(); ++x) {
      const int at = direction == 1 ? x - area.x : direction == 2 ? (x - area.x) + (y - area.y) : y - area.y;
      // Linear interpolation by position, rounded. A span of 0 (a single column or row along the
      // direction) gives the start colour.
      auto mix = [&](int a, int b) { return span == 0 ? a : (a * (span - at) + b * at + span / 2) / span; };
      row[x] = MakePixel(mix(R(start), R(end)), mix(G(start), G(end)), mix(B(start), B(end)));
    }
  }
}

void Blend(const PixelImage& first, const PixelImage& second, int ratio, const PixelView& result) {
  // Ratios outside 0-100 are clamped, so 150 gives the second picture alone.
  ratio = std::clamp(ratio, 0, 100);
  // Pixels of `result` beyond the smallest common size keep their old values.
  const int width = std::min({first.width, second.width, result.width});
  const int height = std::min({first.height, second.height, result.height});
  for (int y = 0; y < height; ++y) {
    Pixel* row = result.Row(y);
    for (int x = 0; x < width; ++x) {
      const Pixel a = first.At(x, y), b = second.At(x, y);
      auto mix = [&](int p, int q) { return (p * (100 - ratio) + q * ratio + 50) / 100; };
      row[x] = MakePixel(mix(R(a), R(b)), mix(G(a), G(b)), mix(B(a), B(b)));
    }
  }
}

}  // namespace rvk::media
