// Pixel buffers as the drawing code sees them, without a toolkit: 32-bit words 0xAARRGGBB (the toolkit's own
// layout, so a surface's memory can be handed over without copying). Surfaces are opaque (alpha FF); pictures
// loaded from icons may carry transparency.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/core/colour.h"

namespace rvk::media {

using Pixel = uint32_t;

struct Point {
  int x = 0, y = 0;
};

// A rectangle from (x, y), `width` × `height` pixels; empty when either is 0 or less.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  int Right() const { return x + width; }    // one past the last column
  int Bottom() const { return y + height; }  // one past the last row
  bool Contains(int px, int py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
  Rect Intersected(const Rect& other) const {
    const int left = std::max(x, other.x), top = std::max(y, other.y);
    const int right = std::min(Right(), other.Right()), bottom = std::min(Bottom(), other.Bottom());
    return right > left && bottom > top ? Rect{left, top, right - left, bottom - top} : Rect{};
  }
  Rect United(const Rect& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    const int left = std::min(x, other.x), top = std::min(y, other.y);
    return {left, top, std::max(Right(), other.Right()) - left, std::max(Bottom(), other.Bottom()) - top};
  }
  bool operator==(const Rect&) const = default;
};

// Memory someone else owns: a surface's image or a PixelImage. `stride` counts pixels per row.
struct PixelView {
  Pixel* pixels = nullptr;
  int width = 0, height = 0, stride = 0;
  bool Valid() const { return pixels != nullptr && width > 0 && height > 0; }
  Pixel* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
  Pixel& At(int x, int y) const { return Row(y)[x]; }
  Rect Bounds() const { return {0, 0, width, height}; }
};

// A picture of its own.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<Pixel> pixels;
  PixelImage() = default;
  PixelImage(int w, int h, Pixel fill = 0xFF000000u)
      : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
  bool Empty() const { return width <= 0 || height <= 0; }
  PixelView View() { return {pixels.data(), width, height, width}; }
  Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  Pixel& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  bool operator==(const PixelImage&) const = default;
};

// The largest surface or picture the runtime makes: larger sizes are refused with a message rather than
// allocated (a 100000 × 100000 picture would need 40 GB).
inline constexpr int kLargestSide = 16384;
inline constexpr int64_t kLargestArea = int64_t{8192} * 8192;
inline bool SizeAllowed(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kLargestSide && height <= kLargestSide &&
         width * height <= kLargestArea;
}

// Colour values (red in the low byte) and pixels.
inline Pixel ToPixel(gui::ColourValue colour) {
  return 0xFF000000u | (static_cast<Pixel>(gui::RedOf(colour)) << 16) |
         (static_cast<Pixel>(gui::GreenOf(colour)) << 8) | static_cast<Pixel>(gui::BlueOf(colour));
}
inline gui::ColourValue ToColour(Pixel pixel) {
  return gui::MakeColour(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                         static_cast<int>(pixel & 0xFF));
}
inline int AlphaOf(Pixel pixel) { return static_cast<int>(pixel >> 24); }
inline Pixel Rgb(Pixel pixel) { return pixel & 0x00FFFFFFu; }
inline Pixel MakePixel(int red, int green, int blue, int alpha = 255) {
  auto c = [](int v) { return static_cast<Pixel>(std::clamp(v, 0, 255)); };
  return (c(alpha) << 24) | (c(red) << 16) | (c(green) << 8) | c(blue);
}

}  // namespace rvk::media
