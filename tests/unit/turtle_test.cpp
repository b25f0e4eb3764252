// The turtle's arithmetic and its pictures, without a display.
#include <gtest/gtest.h>

#include <set>

#include "media/heading_pictures.h"
#include "media/turtle.h"
#include "media/turtle_commands.h"

namespace rvk::media {
namespace {

TEST(Turtle, TurnsNormaliseOnlyNegativeHeadings) {
  const struct {
    float heading;
    double angle;
    float expected;
  } cases[] = {
      {90, -90, 0},     {90, 90, 180},    {90, -120, 330},  // −30 becomes 330
      {90, -450, 360},  // −360 becomes 360, not 0
      {90, 300, 390},   // positive headings are not reduced
      {90, -90.5f, 360},  // a negative heading is rounded to a whole number first (−0.5 → −0 → 360)
      {10, -11.5f, 358},  // −1.5 rounds to −2
      {0, -720, 360},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(TurnedHeading(c.heading, c.angle), c.expected) << c.heading << " + " << c.angle;
  }
}

TEST(Turtle, TheSettingTakesABearing) {
  EXPECT_FLOAT_EQ(HeadingOfBearing(0), 90);
  EXPECT_FLOAT_EQ(HeadingOfBearing(90), 0);
  EXPECT_FLOAT_EQ(HeadingOfBearing(180), 270);
  EXPECT_FLOAT_EQ(HeadingOfBearing(-90), 180);
}

TEST(Turtle, ThePictureFollowsTheHeadingInStepsOf15Degrees) {
  const std::pair<float, int> cases[] = {
      {90, 0},  {0, 90},   {180, 270}, {270, 180},
      {100, 0},   // rounded toward the heading before: still straight up
      {80, 15},   {390, 60}, {360, 90}, {44.6f, 45}, {1e9f, 180},  // 1e9 is 280 around the circle
  };
  for (const auto& [heading, bearing] : cases) EXPECT_EQ(PictureBearing(heading), bearing) << heading;
}

TEST(Turtle, StepsUseTheLanguagesPi) {
  const Step up = ForwardStep(90, 100);
  EXPECT_NEAR(up.dx, 0, 1e-3);
  EXPECT_FLOAT_EQ(up.dy, 100);
  const Step back = ForwardStep(0, -10);
  EXPECT_FLOAT_EQ(back.dx, -10);
  // 3.14159 for pi leaves a trace a double pi would not.
  EXPECT_GT(ForwardStep(90, 1e6).dx, 1.0f);
}

TEST(Turtle, EveryHeadingHasItsOwnPictureInTheSixteenColours) {
  const std::set<Pixel> table = {0x00000000u, 0xFF000000u, 0xFF008000u, 0xFF00FF00u, 0xFF808000u};
  std::set<std::vector<Pixel>> seen;
  for (int bearing = 0; bearing < 360; bearing += 15) {
    const PixelImage& picture = HeadingPicture(bearing);
    ASSERT_EQ(picture.width, kTurtleSize);
    ASSERT_EQ(picture.height, kTurtleSize);
    for (Pixel pixel : picture.pixels) EXPECT_TRUE(table.count(pixel)) << std::hex << pixel;
    EXPECT_EQ(picture.At(0, 0), 0u) << "corners stay clear";
    seen.insert(picture.pixels);
  }
  EXPECT_EQ(seen.size(), 24u);
  EXPECT_EQ(&HeadingPicture(7), &HeadingPicture(0));  // rounded down to a multiple of 15
}

TEST(Turtle, TheHeadPointsAlongTheBearing) {
  // A pixel inside the head, twelve pixels from the middle in the bearing's direction; behind lies the tail.
  const struct {
    int bearing;
    int headX, headY, tailX, tailY;
  } cases[] = {{0, 16, 3, 16, 28}, {90, 28, 16, 3, 16}, {180, 15, 28, 15, 3}, {270, 3, 15, 28, 15}};
  constexpr Pixel kSkin = 0xFF808000u;
  for (const auto& c : cases) {
    const PixelImage& picture = HeadingPicture(c.bearing);
    EXPECT_EQ(picture.At(c.headX, c.headY), kSkin) << c.bearing;
    EXPECT_NE(picture.At(c.tailX, c.tailY), kSkin) << c.bearing;
  }
}

TEST(Turtle, HlsGivesTheColoursOfTheWheel) {
  const struct {
    int h, l, s;
    gui::ColourValue colour;
  } cases[] = {
      {0, 120, 240, gui::MakeColour(255, 0, 0)},   {80, 120, 240, gui::MakeColour(0, 255, 0)},
      {160, 120, 240, gui::MakeColour(0, 0, 255)}, {40, 120, 240, gui::MakeColour(255, 255, 0)},
      {0, 240, 0, gui::MakeColour(255, 255, 255)}, {0, 0, 0, gui::MakeColour(0, 0, 0)},
      {0, 120, 0, gui::MakeColour(127, 127, 127)}, {500, 500, 500, gui::MakeColour(255, 255, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourOfHls(c.h, c.l, c.s), c.colour) << c.h << "," << c.l << "," << c.s;
}

}  // namespace
}  // namespace rvk::media
