/*
 * Evaluates pen and copy raster operations through one three-input truth table. Rop2 spreads a pen
 * mode's four-entry table over that table with the source ignored, while Rop3 and CopyWithRop take
 * the table from the code's third byte. CopyWithRop, PaintScaled and PaintKeyed walk only the
 * destination pixels inside its bounds and map each one back to a source pixel by its offset or by
 * nearest-pixel scaling. Every pixel they write ends up opaque.
 */
#include "media/raster_ops.h"

#include <cmath>

namespace rvk::media {
namespace {

constexpr Pixel kOpaque = 0xFF000000u;

// The truth table `table` applied bit for bit: bit (p << 2 | s << 1 | d) of the table is the result.
Pixel ApplyTable(uint8_t table, Pixel p, Pixel s, Pixel d) {
  Pixel result = 0;
  for (int i = 0; i < 8; ++i) {
    if (((table >> i) & 1) == 0) continue;
    // Each set bit adds its product term. For example, table 0xCC sets bits 2, 3, 6 and 7, which
    // are exactly the terms with s set, so the result is s; table 0xF0 yields p.
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  // The table also works on the alpha byte, so that byte is replaced with opaque.
  return (result & 0x00FFFFFFu) | kOpaque;
}

}  // namespace

Pixel Rop2(int mode, Pixel pen, Pixel destination) {
  // Modes out of range, and the copy pen, take the pen directly.
  if (mode < 1 || mode > 16 || mode == kCopyPen) return pen | kOpaque;
  // The table of mode n is n − 1 over (p << 1 | d); spread it over the three-input table with the source ignored.
  const int table2 = mode - 1;
  uint8_t table3 = 0;
  for (int i = 0; i < 8; ++i) {
    const int p = (i >> 2) & 1, d = i & 1;
    // The source bit takes both values, so each (p, d) entry fills two bits. Mode 7 (table2 6,
    // true for p≠d) sets bits 1, 3, 4 and 6, giving 0x5A, which is xor.
    if ((table2 >> (p << 1 | d)) & 1) table3 = static_cast<uint8_t>(table3 | (1 << i));
  }
  // The source is passed as 0 because the spread table no longer depends on it.
  return ApplyTable(table3, pen, 0, destination);
}

Pixel Rop3(uint32_t code, Pixel pattern, Pixel source, Pixel destination) {
  return ApplyTable(static_cast<uint8_t>((code >> 16) & 0xFF), pattern, source, destination);
}

Rect CopyWithRop(const PixelView& source, Rect from, const PixelView& destination, Rect to, uint32_t code,
                 Pixel pattern) {
  if (!destination.Valid() || from.Empty() || to.Empty()) return {};
  const Rect visible = to.Intersected(destination.Bounds());
  if (visible.Empty()) return {};
  const uint8_t table = static_cast<uint8_t>((code >> 16) & 0xFF);
  const bool stretched = from.width != to.width || from.height != to.height;
  // A plain copy skips the table and only forces the pixel opaque.
  const bool plainCopy = table == 0xCC;
  for (int y = visible.y; y < visible.Bottom(); ++y) {
    // The source row and column of a destination pixel: the same offset, or scaled to the nearest.
    const int sy = stretched ? from.y + static_cast<int>((static_cast<int64_t>(y - to.y) * from.height) / to.height)
                             : from.y + (y - to.y);
    Pixel* out = destination.Row(y);
    // When the source row lies outside, the whole destination row is left as it was, yet it still
    // counts within the returned rectangle.
    const bool rowInside = source.Valid() && sy >= 0 && sy < source.height;
    const Pixel* in = rowInside ? source.Row(sy) : nullptr;
    for (int x = visible.x; x < visible.Right(); ++x) {
      const int sx = stretched ? from.x + static_cast<int>((static_cast<int64_t>(x - to.x) * from.width) / to.width)
                               : from.x + (x - to.x);
      // Outside the source there is nothing to copy: the destination keeps its pixel.
      if (in == nullptr || sx < 0 || sx >= source.width) continue;
      out[x] = plainCopy ? (in[sx] | kOpaque) : ApplyTable(table, pattern, in[sx], out[x]);
    }
  }
  return visible;
}

Rect PaintScaled(const PixelView& destination, const PixelImage& picture, Rect to) {
  if (!destination.Valid() || picture.Empty() || to.Empty()) return {};
  const Rect visible = to.Intersected(destination.Bounds());
  for (int y = visible.y; y < visible.Bottom(); ++y) {
    // Because y stays below to's bottom, py stays within 0 to height − 1; px below does the same.
    const int py = static_cast<int>((static_cast<int64_t>(y - to.y) * picture.height) / to.height);
    Pixel* out = destination.Row(y);
    for (int x = visible.x; x < visible.Right(); ++x) {
      const int px = static_cast<int>((static_cast<int64_t>(x - to.x) * picture.width) / to.width);
      const Pixel in = picture.At(px, py);
      const int alpha = AlphaOf(in);
      if (alpha == 255) {
        out[x] = in;
      } else if (alpha != 0) {
        const Pixel under = out[x];
        auto mix = [&](int shift) {
          const int a = static_cast<int>((in >> shift) & 0xFF), b = static_cast<int>((under >> shift) & 0xFF);
          // The +127 rounds: a channel of 255 at alpha 128 over 0 gives (32640 + 127) / 255 = 128.
          return static_cast<Pixel>((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
        };
        out[x] = kOpaque | mix(16) | mix(8) | mix(0);
      }
    }
  }
  return visible;
}

Rect PaintKeyed(const PixelView& destination, const PixelImage& picture, Point at, Pixel key) {
  if (!destination.Valid() || picture.Empty()) return {};
  const Rect visible = Rect{at.x, at.y, picture.width, picture.height}.Intersected(destination.Bounds());
  // Only red, green and blue are compared, so the alpha of the key and of picture pixels makes no
  // difference.
  key = Rgb(key);
  for (int y = visible.y; y < visible.Bottom(); ++y) {
    Pixel* out = destination.Row(y);
    for (int x = visible.x; x < visible.Right(); ++x) {
      const Pixel in = picture.At(x - at.x, y - at.y);
      if (Rgb(in) != key) out[x] = in | kOpaque;
    }
  }
  return visible;
}

}  // namespace rvk::media
