// The turtle's own state and its arithmetic: headings, turns, the picture for a heading, forward steps. One state
// per run, shared by every turtle object; the turtle's position is not here but is the current point of the
// container it draws on.
#pragma once

#include "gui/core/colour.h"

namespace rvk::media {

// Degrees to radians with the language's own value of pi (3.14159), used for every sine and cosine of a heading.
inline constexpr double kRadiansPerDegree = 0.017453277777777776;

struct TurtleState {
  float heading = 90;  // 0 points right, 90 up; positive turns are anticlockwise
  gui::ColourValue penColour = 0;
  bool penDown = true;
  bool shapeFollowsHeading = true;
};

// heading + angle, normalised as the language does: a negative heading becomes a whole number in 1..360 (so −360
// gives 360), anything else stays as it is, also above 360.
float TurnedHeading(float heading, double angle);

// The setting 向き: a bearing (0 up, 90 right) as a heading, normalised like a turn.
float HeadingOfBearing(double bearing);

// The bearing of the picture shown for a heading: clockwise from up, a multiple of 15 in 0..345.
int PictureBearing(float heading);

// How far a step of `distance` goes across (dx, to the right) and up (dy), in single precision.
struct Step {
  float dx = 0, dy = 0;
};
Step ForwardStep(float heading, double distance);

// Pixels per unit of a container's scale (座標): 0 pixels, 1 points, 2 millimetres, 3 centimetres, at 96 pixels
// an inch; any other value counts as pixels.
double PixelsPerUnit(int scaleMode);

}  // namespace rvk::media
