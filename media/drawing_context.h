// What the drawing commands share: the container they draw on with its surface and scale, and the reading of their
// phrases as numbers, points and colours.
#pragma once

#include <optional>
#include <vector>

#include "gui/core/object_system.h"
#include "lang/engine/engine.h"
#include "media/drawing_backend.h"

namespace rvk::media {

struct DrawingContext {
  engine::Engine& engine;
  gui::ObjectSystem& objects;
  DrawingBackend& drawing;
  gui::GuiObject& container;  // window, picture box or frame (a frame has no surface: drawing passes it over)
  double scale;               // pixels per unit of the container's current point

  PixelView Surface() const { return drawing.Surface(container.handle); }
  // A point of the container's scale in surface pixels.
  Point ToPixels(double x, double y) const;
  Point CurrentPixel() const { return ToPixels(container.currentX, container.currentY); }
  // The pen of the container: width, style and mode, in a colour.
  Pen PenOf(gui::ColourValue colour) const;
  // A drawing went onto the container: the main window shows itself.
  void Drawn() { objects.ShowDrawnWindow(container); }
};

// The container drawing goes to; none after reporting when there is no display (`need` names what needed one).
std::optional<DrawingContext> OpenDrawing(engine::Engine& engine, TextView need);

// A phrase's value as a number (0 when it is none).
double PhraseNumber(engine::Engine& engine, TextView phrase);
// A comma list's items as numbers: written items each evaluated, or the items of the phrase's one value
// (「10,20」); at least `count` of them (missing ones are 0).
std::vector<double> PhraseNumbers(engine::Engine& engine, TextView phrase, size_t count);
// The colour a phrase names (ReadColour).
gui::ColourValue PhraseColour(engine::Engine& engine, TextView phrase);
// A whole number as the language converts one (halves to even), held to a range drawing can use.
int WholePixel(double value);
// A 16-bit whole number, or 0 when the value does not fit.
int Whole16(double value);
// The pixel of a colour value; system colours take the usual colours of their parts of the screen.
Pixel ColourPixel(gui::ColourValue colour);

// Lets pending window events run during long drawings, at most every few milliseconds, so that clicks and timers
// still come through without a repaint after every step.
void LetEventsRun(engine::Engine& engine);

}  // namespace rvk::media
