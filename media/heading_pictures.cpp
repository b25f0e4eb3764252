/*
 * Builds the turtle's pictures from a list of ellipses. Draw maps every pixel of a kTurtleSize
 * square back onto the upright turtle, and Sample finds that point's colour. HeadingPicture makes
 * all 24 pictures once, on first use, and picks one by bearing.
 */
#include "media/heading_pictures.h"

#include <array>
#include <cmath>

#include "media/turtle.h"

namespace rvk::media {
namespace {

// Alpha 0: pixels outside every ellipse stay transparent.
constexpr Pixel kClear = 0x00000000u;
constexpr Pixel kBlack = 0xFF000000u;
constexpr Pixel kShell = 0xFF008000u;  // green
constexpr Pixel kPlate = 0xFF00FF00u;  // light green
constexpr Pixel kSkin = 0xFF808000u;   // olive

// An ellipse in turtle units, centred on (cx, cy) with radii rx and ry; outlined ones get a black
// border.
struct Ellipse {
  float cx, cy, rx, ry;
  Pixel fill;
  bool outlined;
};

// The turtle facing up, centred on the picture's middle, y growing upward; later shapes lie over earlier ones.
constexpr Ellipse kParts[] = {
    {-7.5f, 5.5f, 2.8f, 2.3f, kSkin, true},   {7.5f, 5.5f, 2.8f, 2.3f, kSkin, true},   // front legs
    {-7.0f, -7.5f, 2.8f, 2.3f, kSkin, true},  {7.0f, -7.5f, 2.8f, 2.3f, kSkin, true},  // hind legs
    {0.0f, -11.0f, 1.6f, 2.6f, kSkin, true},                                            // tail
    {0.0f, 10.5f, 3.4f, 3.6f, kSkin, true},                                             // head
    {0.0f, -1.0f, 7.6f, 9.6f, kShell, true},                                            // shell
    {0.0f, -1.0f, 3.2f, 3.8f, kPlate, false},                                           // middle plate
    {-1.5f, 11.6f, 0.8f, 0.8f, kBlack, false}, {1.5f, 11.6f, 0.8f, 0.8f, kBlack, false},  // eyes
};

bool Inside(float x, float y, float cx, float cy, float rx, float ry) {
  const float u = (x - cx) / rx, v = (y - cy) / ry;
  // The point is inside when, scaled by the radii, it lies within the unit circle.
  return u * u + v * v <= 1.0f;
}

Pixel Sample(float x, float y) {
  Pixel colour = kClear;
  for (const Ellipse& part : kParts) {
    if (!Inside(x, y, part.cx, part.cy, part.rx, part.ry)) continue;
    // The border is the band between the ellipse and a copy with each radius shrunk by 1.1.
    const bool edge = part.outlined && !Inside(x, y, part.cx, part.cy, part.rx - 1.1f, part.ry - 1.1f);
    // Later parts overwrite earlier ones, so the last ellipse holding the point decides its
    // colour.
    colour = edge ? kBlack : part.fill;
  }
  return colour;
}

PixelImage Draw(int bearing) {
  PixelImage picture(kTurtleSize, kTurtleSize, kClear);
  const double angle = bearing * kRadiansPerDegree;
  const float c = static_cast<float>(std::cos(angle)), s = static_cast<float>(std::sin(angle));
  const float middle = kTurtleSize / 2.0f;
  for (int py = 0; py < kTurtleSize; ++py) {
    for (int px = 0; px < kTurtleSize; ++px) {
      // The pixel's centre turned back anticlockwise by the bearing lands on the upright turtle.
      const float x = px + 0.5f - middle, y = middle - (py + 0.5f);
      picture.At(px, py) = Sample(x * c - y * s, x * s + y * c);
    }
  }
  return picture;
}

}  // namespace

const PixelImage& HeadingPicture(int bearing) {
  static const std::array<PixelImage, 24> pictures = [] {
    std::array<PixelImage, 24> made;
    // Picture i shows bearing 15 × i, from 0 to 345.
    for (int i = 0; i < 24; ++i) made[static_cast<size_t>(i)] = Draw(i * 15);
    return made;
  }();
  // Negative bearings are wrapped first: -20 gives 340, step 22, which is the 330-degree picture.
  const int step = ((bearing % 360 + 360) % 360) / 15;
  return pictures[static_cast<size_t>(step)];
}

}  // namespace rvk::media
