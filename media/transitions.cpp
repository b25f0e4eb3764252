/*
 * Computes one frame of a transition from picture `from` to picture `to` into an output view, for
 * fades, slides, random dots or lines, and stripes. TransitionFrames turns the speed into a frame
 * count, and the frame is clamped to 0 through that count. Frame 0 shows the old picture and the
 * last frame the new one for every kind except fade out, which runs from the new picture to black.
 * Outside its picture, the old one falls back to black and the new one to the old one. Every pixel
 * is made opaque.
 */
#include "media/transitions.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace rvk::media {
namespace {

constexpr Pixel kBlack = 0xFF000000u;

Pixel PixelOf(const PixelImage& picture, int x, int y, Pixel otherwise) {
  // Inside the picture the pixel is forced opaque; outside it the fallback is returned as given.
  return x >= 0 && y >= 0 && x < picture.width && y < picture.height ? picture.At(x, y) | 0xFF000000u : otherwise;
}

Pixel Mix(Pixel a, Pixel b, int part, int whole) {
  auto channel = [&](int shift) {
    const int p = static_cast<int>((a >> shift) & 0xFF), q = static_cast<int>((b >> shift) & 0xFF);
    // `whole / 2` rounds: part 1 of 4 between channels 0 and 200 gives (0*3 + 200 + 2) / 4 = 50.
    return static_cast<Pixel>((p * (whole - part) + q * part + whole / 2) / whole) << shift;
  };
  return kBlack | channel(16) | channel(8) | channel(0);
}

// A size of zero or below selects the default.
int SizeOr(int size, int fallback) { return size > 0 ? size : fallback; }

// The order cells appear in: the same shuffle every time, so a transition looks the same on every run.
const std::vector<int>& Order(int count) {
  static std::vector<int> order;
  // Only one order is cached, for the last count, and it is reshuffled with the fixed seed
  // whenever a different count is asked for. The returned reference therefore changes with the
  // next call that uses another count.
  if (static_cast<int>(order.size()) != count) {
    order.resize(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(20240601u));
  }
  return order;
}

}  // namespace

int TransitionFrames(const TransitionSettings& settings) {
  const int speed = std::clamp(settings.speed > 0 ? settings.speed : 5, 1, 100);
  // This is 100 / speed rounded up: an unset speed becomes 5 and gives 20 frames, speed 3 gives
  // 34, and speeds of 100 or more give 1.
  return (100 + speed - 1) / speed;
}

void TransitionFrame(const TransitionSettings& settings, const PixelImage& from, const PixelImage& to, int frame,
                     const PixelView& out) {
  if (!out.Valid()) return;
  const int frames = TransitionFrames(settings);
  frame = std::clamp(frame, 0, frames);
  const int width = out.width, height = out.height;
  auto before = [&](int x, int y) { return PixelOf(from, x, y, kBlack); };
  auto after = [&](int x, int y) { return PixelOf(to, x, y, before(x, y)); };
  switch (settings.kind) {
    case Transition::kFadeIn:
    case Transition::kFadeOut:
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          out.At(x, y) = settings.kind == Transition::kFadeIn ? Mix(before(x, y), after(x, y), frame, frames)
                                                              : Mix(PixelOf(to, x, y, kBlack), kBlack, frame, frames);
        }
      }
      break;
    case Transition::kSlideIn:
    case Transition::kSlideOut: {
      const bool in = settings.kind == Transition::kSlideIn;
      // Shapes 3 and 4 slide vertically and the others horizontally. With sign 1 (shapes 2 and 4),
      // the moving picture occupies the right or bottom side; with the other shapes it occupies
      // the left or top.
      const bool across = settings.shape != 3 && settings.shape != 4;
      const int span = across ? width : height;
      // Width 200 at frame 5 of 20 gives 50.
      const int gone = static_cast<int>(static_cast<int64_t>(span) * frame / frames);
      // The moving picture's offset: coming in, it has `gone` of the way still to go backwards; going out, it
      // has gone `gone` already.
      const int offset = in ? span - gone : gone;
      const int sign = settings.shape == 2 || settings.shape == 4 ? 1 : -1;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int at = across ? x : y;
          const int moved = at - sign * offset;  // where in the moving picture this pixel lies
          const bool covered = moved >= 0 && moved < span;
          const int mx = across ? moved : x, my = across ? y : moved;
          if (in) {
            out.At(x, y) = covered ? after(mx, my) : before(x, y);
          } else {
            out.At(x, y) = covered ? before(mx, my) : after(x, y);
          }
        }
      }
      break;
    }
    case Transition::kRandomDots:
    case Transition::kRandomLines: {
      const bool dots = settings.kind == Transition::kRandomDots;
      const int cell = SizeOr(settings.shape, dots ? 8 : 2);
      // Lines are treated as a single column of cell-high rows: height 100 with cell 2 gives 50
      // cells.
      const int columns = dots ? (width + cell - 1) / cell : 1;
      const int rows = (height + cell - 1) / cell;
      const int count = columns * rows;
      const int shown = static_cast<int>(static_cast<int64_t>(count) * frame / frames);
      std::vector<char> arrived(static_cast<size_t>(count), 0);
      const std::vector<int>& order = Order(count);
      // The first `shown` entries of the same shuffle mark the arrived cells, so a cell that has
      // arrived stays arrived in later frames.
      for (int i = 0; i < shown; ++i) arrived[static_cast<size_t>(order[static_cast<size_t>(i)])] = 1;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int index = (y / cell) * columns + (dots ? x / cell : 0);
          out.At(x, y) = arrived[static_cast<size_t>(index)] ? after(x, y) : before(x, y);
        }
      }
      break;
    }
    case Transition::kStripeIn:
    case Transition::kStripeOut: {
      const bool in = settings.kind == Transition::kStripeIn;
      const int stripe = SizeOr(settings.shape, 16);
      const int gone = static_cast<int>(static_cast<int64_t>(width) * frame / frames);
      for (int y = 0; y < height; ++y) {
        // Even stripes move from (or to) the left, odd ones from (or to) the right.
        const int sign = (y / stripe) % 2 == 0 ? -1 : 1;
        // The offset runs as it does for slides, over the whole width, for every stripe; stripes
        // are `stripe` rows high.
        const int offset = in ? width - gone : gone;
        for (int x = 0; x < width; ++x) {
          const int moved = x - sign * offset;
          const bool covered = moved >= 0 && moved < width;
          out.At(x, y) = in ? (covered ? after(moved, y) : before(x, y)) : (covered ? before(moved, y) : after(x, y));
        }
      }
      break;
    }
  }
}

}  // namespace rvk::media
