/*
 * Gathers what every drawing command needs before it draws. OpenDrawing asks the object system for
 * the drawing backend and the current container, and fixes the container's scale at that moment.
 * The phrase readers turn a command's phrases into numbers and colours, and WholePixel and Whole16
 * hold the results to ranges the backend can take. LetEventsRun lets the event pump run during
 * long drawings, but only at intervals.
 */
#include "media/drawing_context.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "gui/core/colour.h"
#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"

namespace rvk::media {

Point DrawingContext::ToPixels(double x, double y) const {
  // Example: with a scale of 2, the point 10.4 becomes 20.8 and then pixel 21.
  return {WholePixel(x * scale), WholePixel(y * scale)};
}

Pen DrawingContext::PenOf(gui::ColourValue colour) const {
  gui::ControlBackend& controls = objects.Controls();
  Pen pen;
  pen.colour = ColourPixel(colour);
  // A draw width of zero or below still draws one pixel wide.
  pen.width = std::max(1, container.drawWidth);
  pen.style = controls.GetAttribute(container.handle, gui::Attribute::kDrawStyle).value_or(0);
  // An attribute the container lacks falls back to the same values Pen starts with.
  pen.mode = controls.GetAttribute(container.handle, gui::Attribute::kDrawMode).value_or(13);
  return pen;
}

std::optional<DrawingContext> OpenDrawing(engine::Engine& engine, TextView need) {
  gui::ObjectSystem& objects = engine.Objects();
  DrawingBackend* drawing = objects.Drawing(need);
  if (drawing == nullptr) return std::nullopt;
  gui::GuiObject* container = objects.DrawingContainer();
  if (container == nullptr) return std::nullopt;
  return DrawingContext{engine, objects, *drawing, *container, objects.PixelsPerUnit(*container)};
}

double PhraseNumber(engine::Engine& engine, TextView phrase) {
  return engine::ToNumber(engine.EvaluatePhrase(phrase));
}

std::vector<double> PhraseNumbers(engine::Engine& engine, TextView phrase, size_t count) {
  std::vector<double> numbers;
  // A comma written at the top level means separate phrases, each one evaluated. Without one, the
  // phrase is evaluated once and its value is split.
  if (engine::NextTopLevelComma(phrase, 0, true) != TextView::npos) {
    for (const Text& item : engine::SplitArguments(phrase)) numbers.push_back(PhraseNumber(engine, item));
  } else {
    // A list in one value (「10,20」, a variable holding one): its items as they are.
    for (const Text& item : engine::SplitArguments(engine.EvaluatePhrase(phrase))) {
      numbers.push_back(engine::ToNumber(item));
    }
  }
  // Missing items are padded with zeros; extra items are kept.
  if (numbers.size() < count) numbers.resize(count, 0);
  return numbers;
}

gui::ColourValue PhraseColour(engine::Engine& engine, TextView phrase) {
  return gui::ReadColourText(engine.EvaluatePhrase(phrase));
}

int WholePixel(double value) {
  // Ten million pixels lie beyond any surface; nothing is lost by holding coordinates there.
  if (!std::isfinite(value)) return 0;
  // NaN and infinity become 0. Halves go to even under the default rounding mode, so 2.5 becomes
  // 2, and 3e9 is held at 1e7.
  return static_cast<int>(std::clamp(std::nearbyint(value), -1e7, 1e7));
}

int Whole16(double value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(value);
  // Out of range means 0 rather than the nearest bound: 40000 becomes 0.
  return rounded < -32768 || rounded > 32767 ? 0 : static_cast<int>(rounded);
}

Pixel ColourPixel(gui::ColourValue colour) {
  if (!gui::IsSystemColour(colour)) return ToPixel(colour);
  // The low byte picks the part of the screen; an unknown part is black.
  switch (colour & 0xFF) {
    case 0x0F: return 0xFFF0F0F0u;  // button face
    case 0x08: return 0xFF000000u;  // window text
    case 0x18: return 0xFFFFFFE1u;  // tool tip
    case 0x02: return 0xFF99B4D1u;  // active title bar
    case 0x03: return 0xFFBFCDDBu;  // inactive title bar
    case 0x0D: return 0xFF0078D7u;  // selection
    case 0x05: return 0xFFFFFFFFu;  // window
    default: return 0xFF000000u;
  }
}

void LetEventsRun(engine::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  // One time point for the whole process. It starts at the clock's epoch, so the first call always
  // lets events run.
  static Clock::time_point last;
  const Clock::time_point now = Clock::now();
  // Calls less than 15 ms apart return at once; a loop drawing every millisecond runs the pump
  // about once in fifteen calls.
  if (now - last < std::chrono::milliseconds(15)) return;
  last = now;
  engine.eventPump().ProcessPendingEvents();
}

}  // namespace rvk::media
