// Raster operations: how a drawn or copied pixel combines with the pixel already there, bit by bit on the red,
// green and blue bytes. Pen modes (描画モード 1-16) combine the pen P with the destination D; copy operations
// (画像コピー's codes, such as 0xCC0020 for a plain copy) combine a pattern P, the source S and D. Alpha stays
// opaque.
#pragma once

#include <cstdint>

#include "media/pixels.h"

namespace rvk::media {

inline constexpr int kCopyPen = 13;            // the pen mode that simply paints
inline constexpr uint32_t kSourceCopy = 0xCC0020;  // the copy operation that simply copies
inline constexpr uint32_t kNotSourceCopy = 0x330008;

// Pen mode 1-16 (1 black, 6 invert, 7 xor, 11 leave, 13 copy, 16 white …); other modes count as 13.
Pixel Rop2(int mode, Pixel pen, Pixel destination);

// A copy operation's code: the operation is the byte of bits 16-23, a truth table over P, S and D.
Pixel Rop3(uint32_t code, Pixel pattern, Pixel source, Pixel destination);

// Copies `from` (a rectangle of `source`) onto `to` (a rectangle of `destination`) with the operation, stretched
// by taking the nearest source pixel when the sizes differ. Both rectangles may reach beyond their pictures:
// what lies outside is left out. Returns the destination pixels that changed (as a rectangle, clipped).
Rect CopyWithRop(const PixelView& source, Rect from, const PixelView& destination, Rect to, uint32_t code,
                 Pixel pattern);

// Paints `picture` over `destination` at `to`, scaled by taking the nearest picture pixel, each pixel blended by
// its alpha (an opaque pixel replaces, a clear one leaves). Only the visible part is walked. Returns the
// rectangle changed.
Rect PaintScaled(const PixelView& destination, const PixelImage& picture, Rect to);

// Paints `picture` at its own size with its top-left corner at `at`, leaving out every pixel whose red, green and
// blue are those of `key` (the transparent colour). Returns the rectangle changed.
Rect PaintKeyed(const PixelView& destination, const PixelImage& picture, Point at, Pixel key);

}  // namespace rvk::media
