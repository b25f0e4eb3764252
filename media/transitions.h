// Transitions: one picture turning into another over a number of frames. Each frame is a pure function of the
// two pictures and how far the transition has come, so a command only paces the frames (and stops when asked).
#pragma once

#include "media/pixels.h"

namespace rvk::media {

enum class Transition { kFadeIn, kFadeOut, kSlideIn, kSlideOut, kRandomDots, kRandomLines, kStripeIn, kStripeOut };

struct TransitionSettings {
  Transition kind = Transition::kFadeIn;
  // Slides: the side the picture comes in from or goes out to (1 left, 2 right, 3 top, 4 bottom; others left).
  // Dots, lines and stripes: their size in pixels (0 or less: 8 for dots, 2 for lines, 16 for stripes).
  int shape = 0;
  // Percent of the way each frame goes (1-100; 0 or less: 5). Fades take the program's speed here.
  int speed = 0;
};

// How many frames the transition takes (at least 1).
int TransitionFrames(const TransitionSettings& settings);

// Frame `frame` (1 to TransitionFrames) into `out`: `from` is what the destination showed at the start, `to` the
// picture that comes (for a fade-out, the picture that goes, to black). The last frame is the finished picture.
// Pixels beyond a picture count as `from`'s (or black).
void TransitionFrame(const TransitionSettings& settings, const PixelImage& from, const PixelImage& to, int frame,
                     const PixelView& out);

}  // namespace rvk::media
