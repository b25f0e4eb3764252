#include "media/turtle.h"

#include <cmath>

namespace rvk::media {

float TurnedHeading(float heading, double angle) {
  float turned = static_cast<float>(heading + angle);
  if (!std::isfinite(turned)) return heading;
  if (turned < 0) {
    // Round half to even, remainder with the sign of the dividend, then into 1..360.
    const double whole = std::nearbyint(static_cast<double>(turned));
    turned = static_cast<float>(std::fabs(std::fmod(whole, 360.0) + 360.0));
  }
  return turned;
}

float HeadingOfBearing(double bearing) { return TurnedHeading(90, -bearing); }

int PictureBearing(float heading) {
  // The heading rounded, cut down to a multiple of 15 toward zero, turned into a clockwise bearing from up.
  const double rounded = std::nearbyint(-static_cast<double>(heading));
  double bearing = 90 + 15 * std::trunc(rounded / 15);
  if (bearing < 0) bearing = std::fabs(std::fmod(bearing, 360.0) + 360.0);
  bearing = std::fmod(bearing, 360.0);  // 360 shows the same picture as 0
  return static_cast<int>(bearing);
}

Step ForwardStep(float heading, double distance) {
  const double radians = static_cast<double>(heading) * kRadiansPerDegree;
  return {static_cast<float>(distance * std::cos(radians)), static_cast<float>(distance * std::sin(radians))};
}

double PixelsPerUnit(int scaleMode) {
  switch (scaleMode) {
    case 1: return 96.0 / 72.0;
    case 2: return 96.0 / 25.4;
    case 3: return 96.0 / 2.54;
    default: return 1.0;
  }
}

}  // namespace rvk::media
