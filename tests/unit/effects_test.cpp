// Filters and transitions on plain pixels.
#include <gtest/gtest.h>

#include <random>

#include "media/effects.h"
#include "media/transitions.h"

namespace rvk::media {
namespace {

// Builds a width × height picture from a Mersenne Twister seeded with `seed`, so one seed always
// gives the same pixels; the tests pick different seeds (1 to 5) so that two pictures, such as the
// `from` and `to` of a transition, differ.
PixelImage Noise(int width, int height, unsigned seed) {
  PixelImage picture(width, height);
  std::mt19937 random(seed);
  // Only the low three bytes are random; the top byte is forced to 0xFF in every pixel.
  for (Pixel& pixel : picture.pixels) pixel = 0xFF000000u | (random() & 0x00FFFFFFu);
  return picture;
}

// Each of the four effects must be its own inverse: once it has to change a noisy picture, and
// twice it has to give back the original exactly. The first check keeps an effect that does
// nothing from passing the second.
TEST(Effects, FlipsTurnsAndTheNegativeUndoThemselves) {
  const PixelImage original = Noise(13, 7, 1);
  const struct {
    const char* name;
    void (*effect)(const PixelView&, Rect);
  } cases[] = {{"mirror", MirrorLeftRight}, {"flip", MirrorTopBottom}, {"half turn", TurnHalf}, {"negative", Invert}};
  for (const auto& c : cases) {
    PixelImage picture = original;
    // Bounds() covers the whole picture, so every pixel takes part.
    c.effect(picture.View(), picture.View().Bounds());
    EXPECT_NE(picture, original) << c.name;
    c.effect(picture.View(), picture.View().Bounds());
    EXPECT_EQ(picture, original) << c.name;
  }
  PixelImage picture = original;
  MirrorLeftRight(picture.View(), picture.View().Bounds());
  // On a 13-wide picture the mirror maps column x to 12 − x, so column 0 now holds what column 12
  // held.
  EXPECT_EQ(picture.At(0, 3), original.At(12, 3));
  TurnHalf(picture.View(), {0, 0, 13, 7});
  // The half turn maps (x, y) to (12 − x, 6 − y); after the mirror's x → 12 − x the two x changes
  // cancel, so (0, 0) reads original (0, 6). The rect is written as x, y, width, height, covering
  // all 13 × 7.
  EXPECT_EQ(picture.At(0, 0), original.At(0, 6));  // mirrored, then turned: flipped top to bottom
}

// Grey and Emboss must leave the bytes at bits 16, 8 and 0 equal in every pixel, checked pairwise.
TEST(Effects, GreyFiltersGiveEqualChannels) {
  for (auto effect : {Grey, Emboss}) {
    PixelImage picture = Noise(9, 9, 2);
    effect(picture.View(), picture.View().Bounds());
    for (Pixel p : picture.pixels) {
      EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF);
      EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
    }
  }
}

// Each filter works on the 3 × 3 rect at (2, 2), so only pixels with x and y in 2..4 may change;
// every pixel outside must stay as it was, even for the filters that read their neighbours.
TEST(Effects, FiltersKeepToTheirRange) {
  const PixelImage original = Noise(10, 10, 3);
  for (auto effect : {Grey, Sepia, Solarise, Emboss, Sharpen, Blur}) {
    PixelImage picture = original;
    effect(picture.View(), {2, 2, 3, 3});
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        // Pixels inside the rect are not checked, since each filter changes them in its own way.
        if (x < 2 || y < 2 || x >= 5 || y >= 5) {
          // ASSERT stops the test at the first stray pixel instead of reporting up to 91 of them
          // per filter.
          ASSERT_EQ(picture.At(x, y), original.At(x, y)) << x << "," << y;
        }
      }
    }
  }
}

// A picture of one colour must come out of Blur, Sharpen and Mosaic unchanged, edge pixels
// included. With blocks of 3 on 8 pixels the last blocks are only 2 wide (3 + 3 + 2), and they too
// must keep the colour.
TEST(Effects, SmoothingFiltersLeaveAPlainPictureAsItIs) {
  PixelImage plain(8, 8, 0xFF336699u);
  for (auto effect : {Blur, Sharpen}) effect(plain.View(), plain.View().Bounds());
  Mosaic(plain.View(), plain.View().Bounds(), 3);
  for (Pixel p : plain.pixels) EXPECT_EQ(p, 0xFF336699u);
}

// Blocks of 2 split the 4 × 2 picture into two 2 × 2 blocks. The left block holds one pixel of 255
// and three of 0 in each of the low bytes: 255 / 4 = 63.75, which rounds to 64 = 0x40, while the
// top byte stays 0xFF. The right block is all black and stays so.
TEST(Effects, MosaicBlocksTakeTheirMeanColour) {
  PixelImage picture(4, 2, 0xFF000000u);
  picture.At(0, 0) = 0xFFFFFFFFu;  // one white pixel in the left block of four
  Mosaic(picture.View(), picture.View().Bounds(), 2);
  EXPECT_EQ(picture.At(1, 1), 0xFF404040u);  // 255 / 4, rounded
  EXPECT_EQ(picture.At(2, 0), 0xFF000000u);
}

// After a quarter turn of 90 the dark column at x = 0 must lie along the bottom row y = 5, and the
// top row must still be white.
TEST(Effects, RotatingByAQuarterMovesTheEdges) {
  PixelImage picture(6, 6, 0xFFFFFFFFu);
  for (int y = 0; y < 6; ++y) picture.At(0, y) = 0xFF000000u;  // a dark left edge
  Rotate(picture.View(), 90, 0xFF00FF00u);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(picture.At(x, 5), 0xFF000000u) << x;  // now the bottom edge
  EXPECT_EQ(picture.At(3, 0), 0xFFFFFFFFu);
  PixelImage turned(6, 6, 0xFFFFFFFFu);
  // At 45 degrees the turned picture no longer covers the corners, and those pixels take the third
  // argument as their colour.
  Rotate(turned.View(), 45, 0xFF00FF00u);
  EXPECT_EQ(turned.At(0, 0), 0xFF00FF00u);  // the corners uncovered take the background
}

// For every kind but kFadeOut and each shape 0..4 at speed 30, frame 1 must still differ from
// `to`, and the frame numbered TransitionFrames(settings) must equal `to` exactly. kFadeOut is
// tested on its own below, where frame 1 at speed 100 is already black.
TEST(Transitions, EveryKindEndsOnThePictureThatComes) {
  const PixelImage from = Noise(12, 8, 4), to = Noise(12, 8, 5);
  for (Transition kind : {Transition::kFadeIn, Transition::kSlideIn, Transition::kSlideOut, Transition::kRandomDots,
                          Transition::kRandomLines, Transition::kStripeIn, Transition::kStripeOut}) {
    for (int shape : {0, 1, 2, 3, 4}) {
      // The fields are kind, shape and the speed that sets how many frames the transition takes.
      const TransitionSettings settings{kind, shape, 30};
      PixelImage frame(12, 8);
      TransitionFrame(settings, from, to, 1, frame.View());
      EXPECT_NE(frame, to) << static_cast<int>(kind);
      TransitionFrame(settings, from, to, TransitionFrames(settings), frame.View());
      EXPECT_EQ(frame, to) << static_cast<int>(kind) << " shape " << shape;
    }
  }
}

// At speed 50 a fade takes 2 frames, and frame 1 lies halfway: black and white mix to 0x80 in each
// of the low bytes. Speed 0 gives 20 frames, and speed 1000 still takes one frame.
TEST(Transitions, FadesMixAndFadingOutEndsInBlack) {
  const PixelImage white(2, 1, 0xFFFFFFFFu), black(2, 1, 0xFF000000u);
  const TransitionSettings fade{Transition::kFadeIn, 0, 50};
  EXPECT_EQ(TransitionFrames(fade), 2);
  PixelImage frame(2, 1);
  TransitionFrame(fade, black, white, 1, frame.View());
  EXPECT_EQ(frame.At(0, 0), 0xFF808080u);
  const TransitionSettings out{Transition::kFadeOut, 0, 100};
  // Fading out goes towards black, not towards `to`: at speed 100 frame 1 is already black
  // although `to` is white.
  TransitionFrame(out, black, white, 1, frame.View());
  EXPECT_EQ(frame.At(1, 0), 0xFF000000u);
  EXPECT_EQ(TransitionFrames({Transition::kFadeIn, 0, 0}), 20);  // no speed: 5 percent a frame
  EXPECT_EQ(TransitionFrames({Transition::kFadeIn, 0, 1000}), 1);
}

}  // namespace
}  // namespace rvk::media
