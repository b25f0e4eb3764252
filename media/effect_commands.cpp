/*
 * Turns effect statements into changes of an object's picture. Each filter command finds its
 * subject from the statement's operand, may read a から/まで range and a で number, and hands a pixel
 * function to ChangePicture. ChangePicture either edits a window's or picture's drawing surface in
 * place and redraws it, or edits a copy of another object's stored picture and sets it back. The
 * transition commands find a destination from the target and a source from the operand;
 * RunTransition then draws the frames onto the destination, paced by a 15 ms clock, with events
 * handled between frames. A missing object or drawing backend ends a command without any change.
 */
#include "media/effect_commands.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "media/drawing_context.h"
#include "media/effects.h"
#include "media/transitions.h"

namespace rvk::media {

using engine::Engine;
using gui::GuiObject;
using gui::ObjectKind;

namespace {

// Target time per transition frame. RunTransition schedules frame n at start plus n times this, so
// frame 3 is due 45 ms after the run began.
constexpr auto kFrameTime = std::chrono::milliseconds(15);

Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

// Windows and picture objects are drawn through a surface the backend hands out. Every other kind
// keeps a stored image, which must be read, changed and set back.
bool HasSurface(const GuiObject& object) {
  return object.kind == ObjectKind::kWindow || object.kind == ObjectKind::kPicture;
}

// Runs `change` on the pixels of an object's picture: a surface in place, an image's picture by a copy it gets
// back.
void ChangePicture(Engine& engine, GuiObject& object, TextView need, const std::function<void(const PixelView&)>& change) {
  gui::ObjectSystem& objects = engine.Objects();
  // The backend is asked for by the effect's own name (`need`); without one the change is skipped.
  DrawingBackend* drawing = objects.Drawing(need);
  if (drawing == nullptr) return;
  if (HasSurface(object)) {
    // Surface path: the change works on the live pixels, so afterwards the whole bounds are
    // reported as changed and the window is shown.
    const PixelView view = drawing->Surface(object.handle);
    change(view);
    drawing->Changed(object.handle, view.Bounds());
    objects.ShowDrawnWindow(object);
    return;
  }
  // Image path: an absent or empty picture leaves the object as it is; otherwise the copy is
  // changed and set back as the object's picture.
  std::optional<PixelImage> picture = drawing->PictureOf(object.handle);
  if (!picture || picture->Empty()) return;
  change(picture->View());
  drawing->SetPicture(object.handle, *picture);
}

GuiObject* Subject(Engine& engine, const Statement& statement) {
  // A missing object gives null, which every caller treats as nothing to do.
  return engine.Objects().Find(Trim(statement.Operand), false);
}

// The runtime's own effects: the whole picture.
void WholePicture(Statement& statement, ProgramContext& context, TextView need,
                  void (*effect)(const PixelView&, Rect)) {
  Engine& engine = *context.Engine;
  GuiObject* object = Subject(engine, statement);
  if (object == nullptr) return;
  // These effects take no range: the rectangle passed is always the whole view.
  ChangePicture(engine, *object, need, [&](const PixelView& view) { effect(view, view.Bounds()); });
}

// The range of a filter: "x1,y1" of the から phrase and "x2,y2" of the まで phrase, the far corner excluded; the
// whole picture without them.
std::optional<Rect> RangeOf(Engine& engine, const Text& from, const Text& to) {
  // With neither phrase given, the caller falls back to the whole picture. Otherwise both phrases
  // are joined into one list, and up to four numbers are read from it; missing items stay 0.
  if (Trim(from).empty() && Trim(to).empty()) return std::nullopt;
  const std::vector<Text> items =
      engine::ListToItems(engine.EvaluatePhrase(from) + u"," + engine.EvaluatePhrase(to));
  double corners[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < items.size(); ++i) corners[i] = engine::ToNumber(items[i]);
  const int x1 = WholePixel(corners[0]), y1 = WholePixel(corners[1]);
  const int x2 = WholePixel(corners[2]), y2 = WholePixel(corners[3]);
  // The corners are ordered so width and height are never negative. For example, から "10,20" and まで
  // "5,40" give items 10, 20, 5, 40 and Rect{5, 20, 5, 20}.
  return Rect{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

// The particle phrases a filter statement can carry, each preset to its particle text;
// BindParticles is given their addresses to bind.
struct FilterPhrases {
  Text upTo = u"まで", from = u"から", with = u"で", and_ = u"と";
};

FilterPhrases BindFilter(Statement& statement) {
  FilterPhrases phrases;
  BindParticles(statement, {&phrases.upTo, &phrases.from, &phrases.with, &phrases.and_});
  return phrases;
}

// A whole number of the で phrase; none after reporting 36 when it is no number.
std::optional<double> NumberOf(Engine& engine, const Text& phrase) {
  const Text value = engine.EvaluatePhrase(phrase);
  // Non-numeric text reports error 36 with the information icon and gives no value, so callers
  // stop without changing anything.
  if (!engine::IsNumericText(value)) {
    engine.ReportError(36, engine::kInformationIcon);
    return std::nullopt;
  }
  return engine::ToNumber(value);
}

void Filter(Statement& statement, ProgramContext& context, TextView need,
            const std::function<void(const PixelView&, Rect)>& effect) {
  Engine& engine = *context.Engine;
  const FilterPhrases phrases = BindFilter(statement);
  GuiObject* object = Subject(engine, statement);
  if (object == nullptr) return;
  // The range is read before the picture is touched. Without one the effect gets the picture's
  // bounds; each filter clips the rectangle it is given to the view itself.
  const std::optional<Rect> range = RangeOf(engine, phrases.from, phrases.upTo);
  ChangePicture(engine, *object, need, [&](const PixelView& view) { effect(view, range.value_or(view.Bounds())); });
}

// Paces the frames of a transition on the destination; a stop request ends it where it is.
void RunTransition(Engine& engine, GuiObject& destination, const TransitionSettings& settings, const PixelImage& to) {
  gui::ObjectSystem& objects = engine.Objects();
  DrawingBackend* drawing = objects.Drawing(u"画面効果");
  if (drawing == nullptr) return;
  // Only the id is kept. The object is looked up again each frame, after events have been handled,
  // and the transition ends once that lookup fails.
  const gui::ObjectId id = destination.id;
  // The starting picture is the destination's current one, or an empty image if it has none.
  const PixelImage from = drawing->PictureOf(destination.handle).value_or(PixelImage{});
  objects.ShowDrawnWindow(destination);
  const int frames = TransitionFrames(settings);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= frames; ++frame) {
    GuiObject* target = objects.Object(id);
    // A pending stop request leaves the last drawn frame as it is.
    if (target == nullptr || engine.StopPending()) return;
    if (HasSurface(*target)) {
      const PixelView view = drawing->Surface(target->handle);
      TransitionFrame(settings, from, to, frame, view);
      drawing->Changed(target->handle, view.Bounds());
    } else {
      // A destination without a surface gets a fresh image each frame, large enough for both
      // pictures.
      PixelImage shown(std::max(from.width, to.width), std::max(from.height, to.height));
      TransitionFrame(settings, from, to, frame, shown.View());
      drawing->SetPicture(target->handle, shown);
    }
    // Pending events run between frames, before the next frame's lookup and stop check.
    engine.eventPump().ProcessPendingEvents();
    // Sleeping until an absolute deadline keeps slow frames from pushing back later ones; no wait
    // follows the last frame.
    if (frame < frames) std::this_thread::sleep_until(start + kFrameTime * frame);
  }
}

void Transit(Statement& statement, ProgramContext& context, Transition kind) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  BindParticles(statement, {&with});
  // Fades take one speed from the で phrase and fail with error 40, naming 速度, when it is empty.
  // The other transitions read two numbers from it: shape, then speed.
  const bool fade = kind == Transition::kFadeIn || kind == Transition::kFadeOut;
  TransitionSettings settings;
  settings.kind = kind;
  if (fade) {
    if (Trim(with).empty()) {
      engine.ReportError(40, engine::kInformationIcon, u"速度");
      return;
    }
    settings.speed = Whole16(PhraseNumber(engine, with));
  } else {
    const std::vector<double> pair = PhraseNumbers(engine, with, 2);
    settings.shape = WholePixel(pair[0]);
    settings.speed = WholePixel(pair[1]);
  }
  gui::ObjectSystem& objects = engine.Objects();
  // The destination is the statement's target and the source is its operand. The destination's id
  // is kept, and the destination is found again just before the run.
  GuiObject* destination = objects.Find(Trim(statement.Target), false);
  if (destination == nullptr) return;
  const gui::ObjectId id = destination->id;
  GuiObject* source = objects.Find(Trim(statement.Operand), false);
  if (source == nullptr) return;
  DrawingBackend* drawing = objects.Drawing(u"画面効果");
  if (drawing == nullptr) return;
  // The source's picture is read once and serves as the picture every frame moves toward.
  const PixelImage to = drawing->PictureOf(source->handle).value_or(PixelImage{});
  if (GuiObject* target = objects.Object(id)) RunTransition(engine, *target, settings, to);
}

}  // namespace

// Whole-picture commands bind no range phrases.
void NegativeCommand(Statement& s, ProgramContext& c) { WholePicture(s, c, u"ネガポジ", Invert); }
void TurnHalfCommand(Statement& s, ProgramContext& c) { WholePicture(s, c, u"右回転", TurnHalf); }
void MirrorCommand(Statement& s, ProgramContext& c) { WholePicture(s, c, u"左右回転", MirrorLeftRight); }
void FlipCommand(Statement& s, ProgramContext& c) { WholePicture(s, c, u"上下回転", MirrorTopBottom); }
// Range filters: each may be limited by から and まで.
void GreyCommand(Statement& s, ProgramContext& c) { Filter(s, c, u"白黒", Grey); }
void EmbossCommand(Statement& s, ProgramContext& c) { Filter(s, c, u"エンボス", Emboss); }
void SepiaCommand(Statement& s, ProgramContext& c) { Filter(s, c, u"セピア", Sepia); }
void SolariseCommand(Statement& s, ProgramContext& c) { Filter(s, c, u"ソラリゼーション", Solarise); }
void SharpenCommand(Statement& s, ProgramContext& c) { Filter(s, c, u"鮮明化", Sharpen); }
void BlurCommand(Statement& s, ProgramContext& c) { Filter(s, c, u"ぼかし", Blur); }

void MosaicCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // BindParticles takes the statement by reference, so the で number is bound on a copy. Filter
  // still gets the statement as it was and binds its own phrases.
  Statement bound = statement;
  const FilterPhrases phrases = BindFilter(bound);
  // Without a で phrase, blocks are 8 pixels; a non-numeric one reports an error and changes
  // nothing.
  int block = 8;
  if (!Trim(phrases.with).empty()) {
    const std::optional<double> size = NumberOf(engine, phrases.with);
    if (!size) return;
    block = Whole16(*size);
  }
  Filter(statement, context, u"モザイク", [&](const PixelView& view, Rect area) { Mosaic(view, area, block); });
}

void ContrastCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Statement bound = statement;
  const FilterPhrases phrases = BindFilter(bound);
  const std::optional<double> amount = NumberOf(engine, phrases.with);
  if (!amount) return;
  Filter(statement, context, u"コントラスト",
         [&](const PixelView& view, Rect area) { Contrast(view, area, Whole16(*amount)); });
}

void RotateCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  BindParticles(statement, {&with});
  const std::optional<double> angle = NumberOf(engine, with);
  if (!angle) return;
  GuiObject* object = Subject(engine, statement);
  if (object == nullptr) return;
  DrawingBackend* drawing = engine.Objects().Drawing(u"回転");
  if (drawing == nullptr) return;
  // Surfaces fill uncovered corners with their own background colour; stored images get opaque
  // white.
  const Pixel background = HasSurface(*object) ? drawing->Background(object->handle) : 0xFFFFFFFFu;
  ChangePicture(engine, *object, u"回転", [&](const PixelView& view) {
    // Rotate always covers the whole view, so no range is bound.
    Rotate(view, static_cast<float>(*angle), background);
  });
}

void BlendCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で", and_ = u"と";
  BindParticles(statement, {&with, &and_});
  gui::ObjectSystem& objects = engine.Objects();
  const double ratio = PhraseNumber(engine, with);
  // Each lookup runs only if the one before found its object. The と phrase names the first
  // picture, the operand the second and the target the result; any miss ends the command.
  GuiObject* first = objects.Find(Trim(and_), false);
  GuiObject* second = first != nullptr ? Subject(engine, statement) : nullptr;
  GuiObject* result = second != nullptr ? objects.Find(Trim(statement.Target), false) : nullptr;
  if (result == nullptr) return;
  DrawingBackend* drawing = objects.Drawing(u"合成");
  if (drawing == nullptr) return;
  const PixelImage a = drawing->PictureOf(first->handle).value_or(PixelImage{});
  const PixelImage b = drawing->PictureOf(second->handle).value_or(PixelImage{});
  // The ratio is rounded and held within ±1e9 before the cast so it fits an int; Blend then limits
  // it to 0-100.
  const int percent = static_cast<int>(std::clamp(std::nearbyint(ratio), -1e9, 1e9));
  if (HasSurface(*result)) {
    const PixelView view = drawing->Surface(result->handle);
    Blend(a, b, percent, view);
    drawing->Changed(result->handle, view.Bounds());
    objects.ShowDrawnWindow(*result);
  } else {
    // A stored result is as large as the smaller of the two pictures in each dimension.
    PixelImage mixed(std::min(a.width, b.width), std::min(a.height, b.height));
    Blend(a, b, percent, mixed.View());
    drawing->SetPicture(result->handle, mixed);
  }
}

void GradientCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で", from = u"から";
  BindParticles(statement, {&with, &from});
  // The で colour is where the gradient starts and the から colour where it ends.
  const Pixel start = ColourPixel(PhraseColour(engine, with));
  const Pixel end = ColourPixel(PhraseColour(engine, from));
  const Text way = Trim(statement.Target);
  // The target text picks the direction: 横 gives left to right (1), 斜め左上 the diagonal (2),
  // anything else top to bottom (0).
  const int direction = way == u"横" ? 1 : way == u"斜め左上" ? 2 : 0;
  GuiObject* object = Subject(engine, statement);
  if (object == nullptr) return;
  ChangePicture(engine, *object, u"グラデーション",
                [&](const PixelView& view) { Gradient(view, view.Bounds(), start, end, direction); });
}

// Transitions pass only their kind; Transit reads the phrases.
void FadeInCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kFadeIn); }
void FadeOutCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kFadeOut); }
void SlideInCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kSlideIn); }
void SlideOutCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kSlideOut); }
void RandomDotsCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kRandomDots); }
void RandomLinesCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kRandomLines); }
void StripeInCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kStripeIn); }
void StripeOutCommand(Statement& s, ProgramContext& c) { Transit(s, c, Transition::kStripeOut); }

}  // namespace rvk::media
