// Pixel work without a toolkit: raster operations, copies, thin lines, flood fills, window outlines.
#include <gtest/gtest.h>

#include <cstring>

#include "media/flood_fill.h"
#include "media/line_raster.h"
#include "media/raster_ops.h"
#include "media/window_shape.h"

namespace rvk::media {
namespace {

constexpr Pixel kWhite = 0xFFFFFFFFu;
constexpr Pixel kBlack = 0xFF000000u;
constexpr Pixel kRed = 0xFFFF0000u;

// Rows of characters: '.' white, '#' black, 'r' red.
PixelImage Picture(std::initializer_list<const char*> rows) {
  const int width = static_cast<int>(std::strlen(*rows.begin()));
  PixelImage picture(width, static_cast<int>(rows.size()));
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; x < width; ++x) picture.At(x, y) = row[x] == '#' ? kBlack : row[x] == 'r' ? kRed : kWhite;
    ++y;
  }
  return picture;
}

std::vector<std::string> Rows(const PixelImage& picture) {
  std::vector<std::string> rows;
  for (int y = 0; y < picture.height; ++y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      const Pixel p = picture.At(x, y);
      row += p == kBlack ? '#' : p == kRed ? 'r' : p == kWhite ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(RasterOps, PenModesAgainstHandComputedPixels) {
  const Pixel pen = 0xFF0F00F0u, under = 0xFF3355AAu;
  const struct {
    int mode;
    Pixel expected;
  } cases[] = {
      {1, 0xFF000000u},   // black
      {6, 0xFFCCAA55u},   // not destination
      {7, 0xFF3C555Au},   // pen xor destination
      {9, 0xFF0300A0u},   // pen and destination
      {11, under},        // leave
      {13, pen},          // copy
      {15, 0xFF3F55FAu},  // pen or destination
      {16, 0xFFFFFFFFu},  // white
      {4, 0xFFF0FF0Fu},   // not pen
      {0, pen},           // out of range: copy
  };
  for (const auto& c : cases) EXPECT_EQ(Rop2(c.mode, pen, under), c.expected) << c.mode;
}

TEST(RasterOps, CopyOperationsAgainstHandComputedPixels) {
  const Pixel pattern = 0xFF0000FFu, source = 0xFFF0F0F0u, destination = 0xFF3C3C3Cu;
  const struct {
    uint32_t code;
    Pixel expected;
  } cases[] = {
      {0xCC0020, source},       {0x330008, 0xFF0F0F0Fu},  // copy, inverted copy
      {0x8800C6, 0xFF303030u},  {0xEE0086, 0xFFFCFCFCu},  // and, or
      {0x660046, 0xFFCCCCCCu},  {0x550009, 0xFFC3C3C3u},  // xor, invert destination
      {0x000042, kBlack},       {0xFF0062, kWhite},       // black, white
      {0xF00021, pattern},      {0xAA0029, destination},  // pattern, leave
      {0x440328, 0xFFC0C0C0u},  // source and not destination
  };
  for (const auto& c : cases) EXPECT_EQ(Rop3(c.code, pattern, source, destination), c.expected) << std::hex << c.code;
}

TEST(RasterOps, CopiesPixelForPixelOrStretched) {
  PixelImage source = Picture({"#r", "r#"});
  PixelImage same = Picture({"....", "....", "...."});
  CopyWithRop(source.View(), {0, 0, 2, 2}, same.View(), {1, 1, 2, 2}, kSourceCopy, kBlack);
  EXPECT_EQ(Rows(same), (std::vector<std::string>{"....", ".#r.", ".r#."}));

  PixelImage stretched = Picture({"....", "....", "....", "...."});
  CopyWithRop(source.View(), {0, 0, 2, 2}, stretched.View(), {0, 0, 4, 4}, kSourceCopy, kBlack);
  EXPECT_EQ(Rows(stretched), (std::vector<std::string>{"##rr", "##rr", "rr##", "rr##"}));

  // Reaching beyond either picture copies only what both have.
  PixelImage clipped = Picture({"...", "..."});
  const Rect changed = CopyWithRop(source.View(), {1, 0, 2, 2}, clipped.View(), {-1, 0, 2, 2}, kSourceCopy, kBlack);
  EXPECT_EQ(Rows(clipped), (std::vector<std::string>{"...", "..."}));  // column 2 of the source does not exist
  EXPECT_EQ(changed, (Rect{0, 0, 1, 2}));
}

TEST(RasterOps, PaintingBlendsByTransparency) {
  PixelImage under = Picture({"##", "##"});
  PixelImage over(2, 1);
  over.At(0, 0) = 0x00FF0000u;  // clear: leaves the pixel
  over.At(1, 0) = 0x80FFFFFFu;  // half white over black
  PaintScaled(under.View(), over, {0, 0, 2, 2});
  EXPECT_EQ(under.At(0, 0), kBlack);
  EXPECT_EQ(under.At(1, 1), 0xFF808080u);
}

TEST(ThinLines, BothEndsAreDrawnAndModesApply) {
  PixelImage picture = Picture({".....", ".....", "....."});
  DrawThinLine(picture.View(), {0, 0}, {4, 2}, kBlack, 13, 0);
  EXPECT_EQ(Rows(picture), (std::vector<std::string>{"#....", ".##..", "...##"}));
  // The same line in xor mode takes it away again.
  DrawThinLine(picture.View(), {0, 0}, {4, 2}, kWhite, 7, 0);
  EXPECT_EQ(Rows(picture), (std::vector<std::string>{".....", ".....", "....."}));
  DrawThinLine(picture.View(), {1, 1}, {1, 1}, kRed, 13, 0);
  EXPECT_EQ(picture.At(1, 1), kRed);
  DrawThinLine(picture.View(), {0, 2}, {4, 2}, kBlack, 13, kInvisibleStyle);
  EXPECT_EQ(Rows(picture)[2], ".....");
}

TEST(ThinLines, LinesFarOutsideAreCutToTheView) {
  PixelImage picture = Picture({"...", "...", "..."});
  DrawThinLine(picture.View(), {-9000000, 1}, {9000000, 1}, kBlack, 13, 0);
  EXPECT_EQ(Rows(picture), (std::vector<std::string>{"...", "###", "..."}));
  EXPECT_TRUE(DrawThinLine(picture.View(), {-50, -50}, {-10, -90}, kBlack, 13, 0).Empty());
}

TEST(ThinLines, DashedLinesLeaveGaps) {
  PixelImage picture(40, 1, kWhite);
  DrawThinLine(picture.View(), {0, 0}, {39, 0}, kBlack, 13, 2);  // dots: three on, three off
  EXPECT_EQ(Rows(picture)[0], "###...###...###...###...###...###...###.");
}

TEST(FloodFill, StopsAtAClosedOutline) {
  PixelImage picture = Picture({
      ".......",
      ".#####.",
      ".#...#.",
      ".#.#.#.",
      ".#####.",
      ".......",
  });
  const Rect changed = FloodFill(picture.View(), 2, 2, kRed);
  EXPECT_EQ(Rows(picture), (std::vector<std::string>{".......", ".#####.", ".#rrr#.", ".#r#r#.", ".#####.",
                                                     "......."}));
  EXPECT_EQ(changed, (Rect{2, 2, 3, 2}));
  // Diagonal neighbours do not connect: the fill does not leak through a corner.
  PixelImage corner = Picture({".#.", "#..", "..."});
  FloodFill(corner.View(), 0, 0, kRed);
  EXPECT_EQ(Rows(corner), (std::vector<std::string>{"r#.", "#..", "..."}));
}

TEST(FloodFill, ItsOwnColourOrAPointOutsideChangesNothing) {
  PixelImage picture = Picture({"rr", "rr"});
  EXPECT_TRUE(FloodFill(picture.View(), 0, 0, kRed).Empty());
  EXPECT_TRUE(FloodFill(picture.View(), 5, 0, kBlack).Empty());
  EXPECT_EQ(Rows(picture), (std::vector<std::string>{"rr", "rr"}));
}

TEST(FloodFill, ALargeWindingAreaFillsWithoutRecursion) {
  // A serpentine corridor one pixel wide: a recursive fill would go a million calls deep.
  const int size = 1001;
  PixelImage picture(size, size, kWhite);
  for (int y = 1; y < size; y += 2) {
    for (int x = 0; x < size; ++x) picture.At(x, y) = kBlack;
    picture.At(y % 4 == 1 ? size - 1 : 0, y) = kWhite;  // the gap alternates sides
  }
  FloodFill(picture.View(), 0, 0, kRed);
  EXPECT_EQ(picture.At(size - 1, size - 1), kRed);
  EXPECT_EQ(picture.At(5, 1), kBlack);
}

TEST(WindowShape, RunsOfPixelsUnlikeTheTopLeftOne) {
  const PixelImage picture = Picture({
      ".##.",
      "####",
      "..#.",
  });
  const std::vector<Rect> runs = ShapeRuns(picture, 10);  // rows beyond the picture are left out
  const std::vector<Rect> expected = {{1, 0, 2, 1}, {0, 1, 4, 1}, {2, 2, 1, 1}};
  EXPECT_EQ(runs, expected);
  EXPECT_TRUE(ShapeRuns(PixelImage{}, 5).empty());
  EXPECT_EQ(ShapeRuns(picture, 1).size(), 1u);
}

}  // namespace
}  // namespace rvk::media
