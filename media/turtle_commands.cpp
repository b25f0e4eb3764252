// The turtle: turns and moves that draw from the container's current point, the shapes drawn at that point,
// text, fills and stamps, and the settings and functions of the turtle's state.
#include "media/turtle_commands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/numbers/function_arguments.h"
#include "media/drawing_context.h"
#include "media/flood_fill.h"
#include "media/line_raster.h"
#include "media/picture_source.h"
#include "media/turtle.h"

namespace rvk::media {

using engine::Engine;
using gui::GuiObject;
using gui::ObjectKind;

namespace {

// Circle and Rectangle compare this word with their trimmed して phrase; any other word, or none,
// draws only the outline.
constexpr TextView kFilled = u"塗りつぶ";
// 枝 draws 2^(depth+1) − 1 segments: deeper trees are refused rather than left running for hours.
constexpr int kDeepestTree = 24;

// Returns an owned Text of the view without its surrounding spaces, so the result can be compared
// with a word or kept.
Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

// A move or turn needs a number: an operand of nothing but blanks (a full-width space after the verb) is missing.
bool IsBlank(TextView text) {
  // An empty operand counts as blank too, because all_of over no characters is true, so a bare
  // verb also gets error 36.
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'　' || c == u'\t'; });
}

// The turtle sits centred on the container's current point.
void PlaceTurtle(DrawingContext& place) {
  // With no current turtle there is nothing to place, and the call changes nothing.
  GuiObject* turtle = place.objects.CurrentTurtle();
  if (turtle == nullptr) return;
  gui::ControlBackend& controls = place.objects.Controls();
  gui::Geometry g = controls.GetGeometry(turtle->handle);
  // Only the position changes and the size is kept. For example, centre (100,80) and a 32×32
  // turtle give top-left (84,64).
  const Point centre = place.CurrentPixel();
  g.x = centre.x - g.width / 2;
  g.y = centre.y - g.height / 2;
  controls.SetGeometry(turtle->handle, g);
}

// Turns by `angle` (positive: left) and shows the picture for the new heading.
void Turn(Engine& engine, double angle) {
  gui::ObjectSystem& objects = engine.Objects();
  TurtleState& turtle = objects.Turtle();
  // TurnedHeading brings only negative results back into range, so turning left repeatedly can
  // leave the heading above 360.
  turtle.heading = TurnedHeading(turtle.heading, angle);
  // Without windows yet there is no turtle to show it: the first one takes the heading's picture when made.
  if (turtle.shapeFollowsHeading && objects.HasObjects()) objects.ShowHeadingPicture();
}

// A step forward (a negative distance goes back), drawing when the pen is down.
void Step(DrawingContext& place, double distance) {
  TurtleState& turtle = place.objects.Turtle();
  // dx and dy come from the heading before the point moves, so `from` must be read before currentX
  // and currentY change.
  const media::Step step = ForwardStep(turtle.heading, distance);
  GuiObject& container = place.container;
  const Point from = place.CurrentPixel();
  container.currentX = container.currentX + step.dx;
  // dy counts upward but the container's y grows downward, hence the subtraction. Heading 90 and
  // distance 10 lower currentY by 10.
  container.currentY = container.currentY - step.dy;
  // With the pen up the point still moves; only the line is skipped.
  if (turtle.penDown) {
    place.drawing.DrawLine(container.handle, from, place.CurrentPixel(), place.PenOf(turtle.penColour));
    place.Drawn();
  }
  // The turtle's picture follows the new point whether or not a line was drawn.
  PlaceTurtle(place);
  LetEventsRun(place.engine);
}

void Move(Statement& statement, ProgramContext& context, double sign) {
  Engine& engine = *context.Engine;
  // The blank check comes before the number is read, so a missing distance is reported rather than
  // read as some number.
  if (IsBlank(statement.Operand)) {
    engine.ReportError(36, engine::kInformationIcon);
    return;
  }
  // The distance is read before OpenDrawing, so its phrase is evaluated even when there turns out
  // to be no place to draw.
  const double distance = PhraseNumber(engine, statement.Operand);
  std::optional<DrawingContext> place = OpenDrawing(engine, u"カメを動かす");
  // The sign comes from the verb, so 後ろへ with -5 goes forward by 5.
  if (place) Step(*place, sign * distance);
}

void TurnBy(Statement& statement, ProgramContext& context, double sign) {
  Engine& engine = *context.Engine;
  if (IsBlank(statement.Operand)) {
    engine.ReportError(36, engine::kInformationIcon);
    return;
  }
  // Heading 90 turned by 右へ 30 gives sign -1 and angle -30, so the new heading is 60.
  Turn(engine, sign * PhraseNumber(engine, statement.Operand));
}

// Sets the current point as 位置 does: on a window the turtle is centred on it as well.
void SetPosition(DrawingContext& place, double x, double y) {
  // The point is stored in container units, not pixels. Only a window moves the turtle picture
  // along with it.
  place.container.currentX = static_cast<float>(x);
  place.container.currentY = static_cast<float>(y);
  if (place.container.kind == ObjectKind::kWindow) PlaceTurtle(place);
  LetEventsRun(place.engine);
}

void SetPositionFrom(DrawingContext& place, TextView phrase) {
  if (place.engine.EvaluatePhrase(phrase) == u"中央") {
    // A window is measured by its client area, inside its frame, and any other container by its
    // whole geometry.
    const gui::Geometry area = place.container.kind == ObjectKind::kWindow
                                   ? place.objects.Controls().ClientArea(place.container.handle)
                                   : place.objects.Controls().GetGeometry(place.container.handle);
    // Dividing by the scale turns pixels into container units. A 640-pixel client width in
    // millimetres (about 3.78 pixels each) gives x of about 84.67.
    SetPosition(place, area.width / 2.0 / place.scale, area.height / 2.0 / place.scale);
    return;
  }
  const std::vector<double> point = PhraseNumbers(place.engine, phrase, 2);
  // Unlike MoveTo, these coordinates are not rounded to whole units.
  SetPosition(place, static_cast<float>(point[0]), static_cast<float>(point[1]));
}

// A point x,y of a phrase, in whole units, as the current point.
void MoveTo(DrawingContext& place, TextView phrase) {
  // Unlike SetPosition, this neither moves the turtle picture nor lets events run. The shape that
  // follows is drawn from the new point.
  const std::vector<double> point = PhraseNumbers(place.engine, phrase, 2);
  place.container.currentX = static_cast<float>(WholePixel(point[0]));
  place.container.currentY = static_cast<float>(WholePixel(point[1]));
}

// Draws a trunk of two thirds of `length`, then two branches turned +angle/2 and -angle/2 from the
// trunk's heading. The -angle turn undoes the first half-turn and goes as far again the other way.
// Each branch is a subtree started with two thirds of the length, so length 90 gives a trunk of 60
// and branches of 40.
void DrawTree(DrawingContext& place, double length, int depth, double angle) {
  // This check is made on entry to every call, so once a stop is pending all remaining branches
  // return at once.
  if (place.engine.StopPending()) return;
  TurtleState& turtle = place.objects.Turtle();
  GuiObject& container = place.container;
  // The saved point and heading are put back at the end, so the second branch grows from the same
  // fork as the first.
  const float x = container.currentX, y = container.currentY, heading = turtle.heading;
  Step(place, length * 2 / 3);
  if (depth != 0) {
    Turn(place.engine, angle / 2);
    DrawTree(place, 2 * length / 3, depth - 1, angle);
    Turn(place.engine, -angle);
    DrawTree(place, 2 * length / 3, depth - 1, angle);
  }
  container.currentX = x;
  container.currentY = y;
  // The heading is restored directly, not through Turn, so the turtle picture keeps the last
  // branch's heading.
  turtle.heading = heading;
}

void ClearContainer(DrawingContext& place) {
  GuiObject& container = place.container;
  // Besides erasing the drawing, the container forgets its picture source, goes back to a line
  // width of 1 and moves its point to the centre.
  place.drawing.Clear(container.handle);
  container.pictureSource.clear();
  container.drawWidth = 1;
  // The quoted phrase evaluates to 中央, which SetPositionFrom turns into the centre of the
  // container.
  SetPositionFrom(place, u"「中央」");
}

// クリア of a named object, by its kind.
void ClearObject(Engine& engine, TextView name) {
  gui::ObjectSystem& objects = engine.Objects();
  // An unknown name clears nothing and reports nothing.
  GuiObject* object = objects.Find(name, false);
  if (object == nullptr) return;
  switch (object->kind) {
    case ObjectKind::kWindow:
    case ObjectKind::kPicture:
      // Without a drawing backend the picture is not erased, but the source and width are still
      // reset.
      if (DrawingBackend* drawing = objects.Drawing(u"クリア")) drawing->Clear(object->handle);
      object->pictureSource.clear();
      object->drawWidth = 1;
      break;
    case ObjectKind::kList:
    case ObjectKind::kDropDownList:
    case ObjectKind::kComboBox: objects.Controls().SetItems(object->handle, {}); break;
    default: break;  // the other template kinds have nothing of their own to clear
  }
}

gui::ColourValue Clamped(int red, int green, int blue) {
  // Each channel is clamped to 0..255 on its own, so (300, -5, 128) becomes (255, 0, 128).
  return gui::MakeColour(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

// The first three items of a function's list as 16-bit whole numbers; what is missing or unreadable is 0.
std::array<int, 3> ThreeWholeNumbers(const Text& argument, Engine& engine) {
  library::numbers::FunctionArguments items(argument, engine);
  std::array<int, 3> values{};
  for (size_t i = 0; i < values.size(); ++i) {
    // A missing or non-numeric item becomes 0 rather than an error, so only the items that can be
    // read count.
    values[i] = items.Given(i) && engine::IsNumericText(items.Value(i)) ? Whole16(items.Number(i)) : 0;
  }
  return values;
}

// Works on a hue circle of 240. The value rises from low to high over the first sixth (0-40),
// stays high until half (120), falls until two thirds (160), then stays low. Adding kMax/12 (20)
// before dividing by 40 rounds to nearest. For example, low 0, high 240 and hue 20 give 4820/40 =
// 120.
int HueToRgb(int low, int high, int hue) {
  constexpr int kMax = 240;
  // Callers pass a hue shifted by at most 80 from 0..240, which is -80..320, so one wrap of 240 is
  // enough.
  if (hue < 0) hue += kMax;
  if (hue > kMax) hue -= kMax;
  if (hue < kMax / 6) return low + (((high - low) * hue + kMax / 12) / (kMax / 6));
  if (hue < kMax / 2) return high;
  if (hue < kMax * 2 / 3) return low + (((high - low) * (kMax * 2 / 3 - hue) + kMax / 12) / (kMax / 6));
  return low;
}

}  // namespace

// Positive turns go anticlockwise, so a right turn has a negative sign.
void TurnRight(Statement& statement, ProgramContext& context) { TurnBy(statement, context, -1); }
void TurnLeft(Statement& statement, ProgramContext& context) { TurnBy(statement, context, 1); }
void Forward(Statement& statement, ProgramContext& context) { Move(statement, context, 1); }
void Backward(Statement& statement, ProgramContext& context) { Move(statement, context, -1); }

void MoveObject(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text only = u"だけ";
  BindParticles(statement, {&only});
  // The だけ amount is evaluated before the object is looked up, so it is evaluated even when the
  // name finds nothing.
  const double n = PhraseNumber(engine, only);
  gui::ObjectSystem& objects = engine.Objects();
  GuiObject* object = objects.Find(statement.Operand, false);
  if (object == nullptr) return;
  // A browser goes forward in its history whatever the direction or amount.
  if (object->kind == gui::ObjectKind::kBrowser) {  // ブラウザ1を進む: forward in its history
    objects.MoveInBrowserHistory(statement.Operand, false);
    return;
  }
  const Text direction = Trim(statement.Target);
  double distance = n;
  // 右 and 左 turn the shared turtle heading, which also changes the turtle picture, and the object
  // then moves along the new heading.
  if (direction == u"右") {
    Turn(engine, -90);
  } else if (direction == u"左") {
    Turn(engine, 90);
  } else if (direction == u"後ろ") {
    distance = -n;
  } else if (direction != u"前") {
    // Any other direction word moves nothing, and nothing has been turned by then either.
    return;
  }
  const media::Step step = ForwardStep(objects.Turtle().heading, distance);
  gui::ControlBackend& controls = objects.Controls();
  gui::Geometry g = controls.GetGeometry(object->handle);
  // Object geometry is in pixels, so no scale applies. Each position is rounded to a whole pixel,
  // so the fraction of a step is not carried into the next move.
  g.x = WholePixel(g.x + step.dx);
  g.y = WholePixel(g.y - step.dy);
  controls.SetGeometry(object->handle, g);
  LetEventsRun(engine);
}

void Tree(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  BindParticles(statement, {&with});
  // The three numbers are the length, the depth and the angle between the two branches.
  const std::vector<double> values = PhraseNumbers(engine, with, 3);
  const int depth = Whole16(values[1]);
  // The depth is checked before anything is drawn. Depth 24 gives 33,554,431 segments and 25 is
  // refused, with the number reported as it was given.
  if (depth < 0 || depth > kDeepestTree) {
    engine.ReportError(8, engine::kInformationIcon, engine::NumberText(values[1]));
    return;
  }
  std::optional<DrawingContext> place = OpenDrawing(engine, u"枝を描く");
  if (place) DrawTree(*place, values[0], depth, values[2]);
}

void Circle(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で", from = u"から", how = u"して";
  BindParticles(statement, {&with, &from, &how});
  std::optional<DrawingContext> place = OpenDrawing(engine, u"円を描く");
  if (!place) return;
  const std::vector<double> size = PhraseNumbers(engine, with, 2);
  if (!Trim(from).empty()) MoveTo(*place, from);
  const gui::ColourValue pen = place->objects.Turtle().penColour;
  const Point corner = place->CurrentPixel();
  // The size in units is added to the current point before conversion. The circle does not move
  // the current point.
  const Point opposite = place->ToPixels(place->container.currentX + WholePixel(size[0]),
                                         place->container.currentY + WholePixel(size[1]));
  // Sorting the corners lets a negative size grow up or left. At scale 1, point (10,10) and size
  // -20,30 give x -10, y 10, width 20 and height 30.
  const Rect box{std::min(corner.x, opposite.x), std::min(corner.y, opposite.y), std::abs(opposite.x - corner.x),
                 std::abs(opposite.y - corner.y)};
  std::optional<Pixel> fill;
  // A filled circle uses the pen colour for its inside as well.
  if (Trim(how) == kFilled) fill = ColourPixel(pen);
  place->drawing.DrawEllipse(place->container.handle, box, place->PenOf(pen), fill);
  place->Drawn();
}

void Line(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で", from = u"から";
  BindParticles(statement, {&with, &from});
  std::optional<DrawingContext> place = OpenDrawing(engine, u"線を描く");
  if (!place) return;
  const std::vector<double> end = PhraseNumbers(engine, with, 2);
  // A から phrase first moves the start. The で point is absolute, not relative, and it becomes the
  // new current point.
  if (!Trim(from).empty()) MoveTo(*place, from);
  const Point start = place->CurrentPixel();
  place->container.currentX = static_cast<float>(WholePixel(end[0]));
  place->container.currentY = static_cast<float>(WholePixel(end[1]));
  // The line is drawn whatever the pen's state, because penDown is not checked here.
  place->drawing.DrawLine(place->container.handle, start, place->CurrentPixel(),
                          place->PenOf(place->objects.Turtle().penColour));
  place->Drawn();
}

void Rectangle(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で", from = u"から", how = u"して";
  BindParticles(statement, {&with, &from, &how});
  std::optional<DrawingContext> place = OpenDrawing(engine, u"四角形を描く");
  if (!place) return;
  // The size is evaluated even when a corner phrase later replaces it.
  const std::vector<double> size = PhraseNumbers(engine, with, 2);
  if (!Trim(from).empty()) MoveTo(*place, from);
  GuiObject& container = place->container;
  double x = container.currentX + WholePixel(size[0]), y = container.currentY + WholePixel(size[1]);
  // A corner phrase gives the opposite corner as an absolute point, and the current point ends
  // there.
  if (!Trim(statement.Target).empty()) {
    const std::vector<double> corner = PhraseNumbers(engine, statement.Target, 2);
    x = WholePixel(corner[0]);
    y = WholePixel(corner[1]);
  }
  const Point start = place->CurrentPixel();
  container.currentX = static_cast<float>(x);
  container.currentY = static_cast<float>(y);
  place->drawing.DrawBox(container.handle, start, place->CurrentPixel(),
                         place->PenOf(place->objects.Turtle().penColour), Trim(how) == kFilled);
  place->Drawn();
}

void DrawPointCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  BindParticles(statement, {&with});
  std::optional<DrawingContext> place = OpenDrawing(engine, u"点を描く");
  if (!place) return;
  TurtleState& turtle = place->objects.Turtle();
  // With a place given, the で phrase is the colour, and it stays as the pen colour for later
  // drawing.
  if (!Trim(statement.Target).empty()) {
    if (!Trim(with).empty()) turtle.penColour = PhraseColour(engine, with);
    SetPositionFrom(*place, statement.Target);
  } else if (!Trim(with).empty()) {
    // Only a で phrase: it is the place, not the colour.
    SetPositionFrom(*place, with);
  }
  const Pen pen = place->PenOf(turtle.penColour);
  // DrawPoint writes straight to the surface, so the backend must be told which rectangle changed.
  const Rect changed = DrawPoint(place->Surface(), place->CurrentPixel(), pen.colour, pen.mode);
  place->drawing.Changed(place->container.handle, changed);
  place->Drawn();
}

void Fill(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  BindParticles(statement, {&with});
  std::optional<DrawingContext> place = OpenDrawing(engine, u"塗る");
  if (!place) return;
  // A colour given here is used for this fill only. Unlike 点 and 書け, it does not become the pen
  // colour.
  const gui::ColourValue colour = Trim(with).empty() ? place->objects.Turtle().penColour : PhraseColour(engine, with);
  Point seed = place->CurrentPixel();
  if (!Trim(statement.Target).empty()) {
    const std::vector<double> point = PhraseNumbers(engine, statement.Target, 2);
    // The seed point is made whole with Whole16 before it is turned into pixels. The fill does not
    // move the current point.
    seed = place->ToPixels(Whole16(point[0]), Whole16(point[1]));
  }
  const Rect changed = FloodFill(place->Surface(), seed.x, seed.y, ColourPixel(colour));
  place->drawing.Changed(place->container.handle, changed);
  place->Drawn();
}

void Write(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  BindParticles(statement, {&with});
  std::optional<DrawingContext> place = OpenDrawing(engine, u"文字を書く");
  if (!place) return;
  TurtleState& turtle = place->objects.Turtle();
  if (!Trim(with).empty()) turtle.penColour = PhraseColour(engine, with);
  if (!Trim(statement.Target).empty()) SetPositionFrom(*place, statement.Target);
  Text text = engine.EvaluatePhrase(statement.Operand);
  // Only \n is removed. A \r stays in the text, and it decides below how far the point advances.
  std::erase(text, u'\n');
  GuiObject& container = place->container;
  const float x0 = container.currentX, y0 = container.currentY;
  const Rect size = place->drawing.DrawText(container.handle, place->CurrentPixel(), text,
                                            ColourPixel(turtle.penColour));
  // The drawn size is in pixels, so it is divided by the scale to get units. At scale 1, text 48
  // pixels wide started at x 10 leaves x at 58.
  if (text.find(u'\r') == Text::npos) {
    // The next text goes on along the same line.
    container.currentX = static_cast<float>(x0 + size.width / place->scale);
  } else {
    // After several lines, the start of the line below them.
    container.currentY = static_cast<float>(y0 + size.height / place->scale);
  }
  place->Drawn();
  LetEventsRun(engine);
}

namespace {

void StampPicture(Statement& statement, ProgramContext& context, bool scaled) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  // Only the scaled stamp binds a で phrase, and it reads two factors from it, for width and
  // height.
  if (scaled) BindParticles(statement, {&with});
  std::optional<DrawingContext> place = OpenDrawing(engine, u"スタンプ");
  if (!place) return;
  GuiObject* turtle = place->objects.CurrentTurtle();
  if (turtle == nullptr) return;
  const std::optional<PixelImage> picture = place->drawing.PictureOf(turtle->handle);
  // With no turtle, or a turtle without a picture, nothing is stamped and nothing is reported.
  if (!picture || picture->Empty()) return;
  const gui::Geometry size = place->objects.Controls().GetGeometry(turtle->handle);
  Rect to{0, 0, size.width, size.height};
  if (scaled) {
    const std::vector<double> factors = PhraseNumbers(engine, with, 2);
    // The factors multiply the turtle's pixel size, so 2,2 on a 32×32 turtle stamps 64×64.
    to.width = WholePixel(static_cast<float>(size.width * static_cast<float>(factors[0])));
    to.height = WholePixel(static_cast<float>(size.height * static_cast<float>(factors[1])));
  }
  if (!Trim(statement.Target).empty()) {
    const std::vector<double> corner = PhraseNumbers(engine, statement.Target, 2);
    const Point at = place->ToPixels(corner[0], corner[1]);
    to.x = at.x;
    to.y = at.y;
  } else {
    const Point centre = place->CurrentPixel();
    // Centring uses the unscaled size, so a scaled stamp keeps the top-left corner the unscaled
    // one would have and grows right and down from it.
    to.x = centre.x - size.width / 2;
    to.y = centre.y - size.height / 2;
  }
  place->drawing.PaintPicture(place->container.handle, *picture, to);
  place->Drawn();
}

}  // namespace

void Stamp(Statement& statement, ProgramContext& context) { StampPicture(statement, context, false); }
void BigStamp(Statement& statement, ProgramContext& context) { StampPicture(statement, context, true); }

void Clear(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const Text what = Trim(statement.Operand);
  if (what.empty()) {
    std::optional<DrawingContext> place = OpenDrawing(engine, u"クリア");
    if (place) ClearContainer(*place);
  } else if (what == u"乱数") {
    Text with = u"で";
    BindParticles(statement, {&with});
    // The seed is clamped to -2^31..2^32-1, rounded, then taken to 32 bits through int64, so a
    // negative seed wraps: -1 becomes 4294967295.
    engine.SeedRandom(static_cast<uint32_t>(static_cast<int64_t>(std::nearbyint(
        std::clamp(PhraseNumber(engine, with), -2147483648.0, 4294967295.0)))));
  } else if (what == u"オブジェクト") {
    // Removing made objects is skipped when no object system exists yet, so that it is not created
    // just to be emptied.
    if (engine.ObjectsIfAny() != nullptr) engine.Objects().RemoveMadeObjects();
  } else if (what == u"エラー") {
    engine::ErrorRecord& error = engine.LastError;
    error.message.clear();
    error.number = 0;
    error.word.clear();
    error.line = 0;
    error.file.clear();
  } else {
    ClearObject(engine, what);
  }
}

// Only 前へ and 後ろへ look at this flag. 線, 円, 四角形, 点 and 塗れ draw whatever its state.
void PenUp(Statement&, ProgramContext& context) { context.Engine->Objects().Turtle().penDown = false; }
void PenDown(Statement&, ProgramContext& context) { context.Engine->Objects().Turtle().penDown = true; }

void ShowTurtle(Statement&, ProgramContext& context) {
  gui::ObjectSystem& objects = context.Engine->Objects();
  // Without a drawing backend both showing and hiding return with nothing changed.
  if (objects.Drawing(u"カメを出す") == nullptr) return;
  if (GuiObject* turtle = objects.CurrentTurtle()) {
    objects.Controls().SetVisible(turtle->handle, true);
    objects.ShowDrawnWindow(*turtle);
  }
}

void HideTurtle(Statement&, ProgramContext& context) {
  gui::ObjectSystem& objects = context.Engine->Objects();
  if (objects.Drawing(u"カメを隠す") == nullptr) return;
  if (GuiObject* turtle = objects.CurrentTurtle()) objects.Controls().SetVisible(turtle->handle, false);
}

void ColourSetting(Statement& statement, Engine& engine) {
  engine.Objects().Turtle().penColour = PhraseColour(engine, statement.Operand);
}

void ShapeSetting(Statement& statement, Engine& engine) {
  gui::ObjectSystem& objects = engine.Objects();
  TurtleState& turtle = objects.Turtle();
  const Text written = Trim(statement.Operand);
  // The turtle is matched both by the words as written and by their value, so a variable holding
  // カメ works as well as the word itself.
  const Text value = engine.EvaluatePhrase(statement.Operand);
  auto isTurtle = [](TextView word) { return word == u"かめ" || word == u"亀" || word == u"カメ"; };
  // The phrase is evaluated before this check, so it is evaluated even when nothing can be drawn.
  if (objects.Drawing(u"形を変える") == nullptr) return;
  if (isTurtle(written) || isTurtle(value)) {
    turtle.shapeFollowsHeading = true;
    objects.ShowHeadingPicture();
    return;
  }
  turtle.shapeFollowsHeading = false;
  // From here on, turns no longer swap the picture, until the shape is set back to the turtle.
  if (GuiObject* current = objects.CurrentTurtle()) LoadPictureInto(engine, *current, value, true);
}

void BackgroundSetting(Statement& statement, Engine& engine) {
  gui::ObjectSystem& objects = engine.Objects();
  const gui::ColourValue colour = PhraseColour(engine, statement.Operand);
  if (objects.Drawing(u"背景を変える") == nullptr) return;
  // The colour is set on the window that holds the drawing container, which may be the container
  // itself.
  GuiObject* window = objects.WindowOf(*objects.DrawingContainer());
  if (window == nullptr) return;
  objects.Controls().SetColour(window->handle, gui::ColourRole::kBackground, colour);
  engine.eventPump().ProcessPendingEvents();
}

void HeadingSetting(Statement& statement, Engine& engine) {
  gui::ObjectSystem& objects = engine.Objects();
  TurtleState& turtle = objects.Turtle();
  // Bearing 180 gives heading 90 - 180 = -90, and normalising turns that into 270. This works
  // without windows.
  turtle.heading = HeadingOfBearing(PhraseNumber(engine, statement.Operand));
  if (turtle.shapeFollowsHeading && objects.HasObjects()) objects.ShowHeadingPicture();
}

void WidthSetting(Statement& statement, Engine& engine) {
  const double width = PhraseNumber(engine, statement.Operand);
  gui::ObjectSystem& objects = engine.Objects();
  if (objects.Drawing(u"太さを変える") == nullptr) return;
  // Widths below one pixel cannot be drawn; they leave the width as it was.
  if (width >= 1 && width <= 32767) objects.DrawingContainer()->drawWidth = static_cast<int>(std::nearbyint(width));
}

void PositionSetting(Statement& statement, Engine& engine) {
  std::optional<DrawingContext> place = OpenDrawing(engine, u"位置を変える");
  if (place) SetPositionFrom(*place, statement.Operand);
}

void TurtleXFunction(Text& result, const Text&, Engine& engine) {
  std::optional<DrawingContext> place = OpenDrawing(engine, u"アイコンの横");
  // The point is read in container units. Without a place to draw on, the result is 0.
  result = library::numbers::SingleNumberResult(place ? place->container.currentX : 0);
}

void TurtleYFunction(Text& result, const Text&, Engine& engine) {
  std::optional<DrawingContext> place = OpenDrawing(engine, u"アイコンの縦");
  result = library::numbers::SingleNumberResult(place ? place->container.currentY : 0);
}

void TurtleColourFunction(Text& result, const Text&, Engine& engine) {
  result = gui::ColourText(engine.Objects().Turtle().penColour);
}

void PixelColourFunction(Text& result, const Text& argument, Engine& engine) {
  std::optional<DrawingContext> place = OpenDrawing(engine, u"色");
  // Without a place to draw on, the result is left as it was.
  if (!place) return;
  Point at = place->CurrentPixel();
  if (!Trim(argument).empty()) {
    const std::vector<double> point = PhraseNumbers(engine, argument, 2);
    // The argument point is in container units and is converted to pixels like the current point.
    at = place->ToPixels(point[0], point[1]);
  }
  const PixelView surface = place->Surface();
  // Outside the surface there is no colour: the platform's "invalid colour".
  result = surface.Bounds().Contains(at.x, at.y) ? gui::ColourText(ToColour(surface.At(at.x, at.y)))
                                                 : gui::ColourText(0xFFFFFFFFu);
}

void RgbFunction(Text& result, const Text& argument, Engine& engine) {
  const std::array<int, 3> rgb = ThreeWholeNumbers(argument, engine);
  // Each value is first made a 16-bit whole number, then clamped to 0..255.
  result = gui::ColourText(Clamped(rgb[0], rgb[1], rgb[2]));
}

void HlsFunction(Text& result, const Text& argument, Engine& engine) {
  const std::array<int, 3> hls = ThreeWholeNumbers(argument, engine);
  result = gui::ColourText(ColourOfHls(hls[0], hls[1], hls[2]));
}

gui::ColourValue ColourOfHls(int hue, int luminance, int saturation) {
  constexpr int kMax = 240;
  // Values outside 0..240 are clamped, not wrapped, so hue 300 counts as 240.
  hue = std::clamp(hue, 0, kMax);
  luminance = std::clamp(luminance, 0, kMax);
  saturation = std::clamp(saturation, 0, kMax);
  if (saturation == 0) {
    // Grey scales 240 to 255 by truncating division, so luminance 120 gives 30600/240 = 127.
    const int grey = luminance * 255 / kMax;
    return Clamped(grey, grey, grey);
  }
  // Luminance 120 and saturation 240 give high (57600+120)/240 = 240 and low 0.
  const int high = luminance <= kMax / 2 ? (luminance * (kMax + saturation) + kMax / 2) / kMax
                                         : luminance + saturation - (luminance * saturation + kMax / 2) / kMax;
  const int low = 2 * luminance - high;
  auto channel = [&](int h) { return (HueToRgb(low, high, h) * 255 + kMax / 2) / kMax; };
  // Red uses the hue shifted by +80 and blue by -80. Hue 0 with the values above gives red 255,
  // green 0 and blue 0.
  return Clamped(channel(hue + kMax / 3), channel(hue), channel(hue - kMax / 3));
}

}  // namespace rvk::media
