// Picture filters on plain pixels: each changes the pixels of `area` (clipped to the view) in place. Alpha is
// kept. Grey filters give equal red, green and blue; the flips and the half turn undo themselves when repeated.
#pragma once

#include "media/pixels.h"

namespace rvk::media {

void Invert(const PixelView& view, Rect area);          // ネガポジ
void MirrorLeftRight(const PixelView& view, Rect area);  // 左右回転
void MirrorTopBottom(const PixelView& view, Rect area);  // 上下回転
void TurnHalf(const PixelView& view, Rect area);         // 右回転: a turn by 180 degrees
void Grey(const PixelView& view, Rect area);             // 白黒
void Sepia(const PixelView& view, Rect area);            // セピア
void Solarise(const PixelView& view, Rect area);         // ソラリゼーション: bright channels turn over
void Emboss(const PixelView& view, Rect area);           // エンボス: grey relief lit from the top left
void Sharpen(const PixelView& view, Rect area);          // 鮮明化
void Blur(const PixelView& view, Rect area);             // ぼかし: the mean of each pixel's 3 × 3 neighbourhood
void Mosaic(const PixelView& view, Rect area, int block);  // モザイク: blocks of the mean colour
// コントラスト: `amount` percent more (or, below 0, less) distance from the middle grey.
void Contrast(const PixelView& view, Rect area, int amount);
// 回転: the picture turned anticlockwise by `degrees` about its centre; corners uncovered take `background`.
void Rotate(const PixelView& view, double degrees, Pixel background);
// グラデーション: `area` filled from `start` to `end`; direction 0 top to bottom, 1 left to right, 2 from the
// top-left corner to the bottom-right one.
void Gradient(const PixelView& view, Rect area, Pixel start, Pixel end, int direction);
// 合成: `first` and `second` mixed into `result` (each pixel of the smallest common size), `ratio` percent of
// the second (0-100).
void Blend(const PixelImage& first, const PixelImage& second, int ratio, const PixelView& result);

}  // namespace rvk::media
