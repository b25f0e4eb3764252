/*
 * Carries out 画像コピー and 透過処理 between the objects' pictures, plus the JPEG and mouse-pointer
 * settings and the picture side of 保存. Each command binds its particles, asks the object system
 * for the DrawingBackend (doing nothing when it gives none), resolves names to GuiObjects and
 * reads their pictures with PictureOf. Results go back one of two ways: windows and picture boxes
 * have a surface that is painted into and then reported with Changed, while images and turtles get
 * a whole new picture through SetPicture. The JPEG settings and the cursor are kept in the shared
 * PictureSettings, which PictureFileBytes reads when it encodes a picture.
 */
#include "media/picture_commands.h"

#include <cmath>

#include "gui/core/control_properties.h"
#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/files/paths.h"
#include "media/drawing_context.h"
#include "media/raster_ops.h"

namespace rvk::media {

using engine::Engine;
using engine::ProgramContext;
using engine::Statement;
using gui::GuiObject;
using gui::ObjectKind;

namespace {

Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

// A name as written, without the 「」 a program may put around it.
Text NameOf(TextView phrase) {
  Text name = Trim(phrase);
  // The brackets are removed only when both are there, so "「絵1」" gives "絵1" while a lone 「 stays
  // part of the name.
  if (name.size() >= 2 && name.front() == u'「' && name.back() == u'」') name = name.substr(1, name.size() - 2);
  return name;
}

// The kinds whose picture these commands read or replace; for any other kind 画像コピー quietly does
// nothing.
bool ShowsPictures(const GuiObject& object) {
  switch (object.kind) {
    case ObjectKind::kWindow:
    case ObjectKind::kPicture:
    case ObjectKind::kImage:
    case ObjectKind::kTurtle: return true;
    default: return false;
  }
}

// A surface can be painted pixel by pixel; the other kinds that show pictures only take a whole
// picture at a time.
bool HasSurface(const GuiObject& object) {
  return object.kind == ObjectKind::kWindow || object.kind == ObjectKind::kPicture;
}

// One side of 画像コピー: an object and a rectangle of it ("name の x,y から w,h", or "name の x,y").
struct CopySide {
  GuiObject* object = nullptr;
  Rect area;
  bool sized = false;  // the rectangle's size was written
};

// Reads "x,y" or "x,y から w,h" after the の; false when the numbers are not there.
bool ReadArea(Engine& engine, TextView text, CopySide& side) {
  // から is searched for outside comment brackets, and `from + 2` skips its two characters to reach
  // the size.
  const size_t from = reader::FindFirstOutside(text, u"から", reader::kCommentPairs);
  const TextView place = from == TextView::npos ? text : text.substr(0, from);
  const std::vector<double> origin = PhraseNumbers(engine, place, 2);
  // Without から the width and height stay 0 and `sized` stays false, so the caller decides the
  // size.
  side.area.x = WholePixel(origin[0]);
  side.area.y = WholePixel(origin[1]);
  if (from != TextView::npos) {
    const std::vector<double> size = PhraseNumbers(engine, text.substr(from + 2), 2);
    side.area.width = WholePixel(size[0]);
    side.area.height = WholePixel(size[1]);
    side.sized = true;
  }
  return true;
}

std::optional<CopySide> ReadSide(Engine& engine, gui::ObjectSystem& objects, TextView written) {
  const Text text = NameOf(written);
  CopySide side;
  // The object name is the text before the first の; with no の the whole text is the name and the
  // area stays at 0,0, unsized.
  const size_t of = reader::FindFirstOutside(text, u"の", reader::kCommentPairs);
  side.object = objects.Find(of == Text::npos ? TextView(text) : TextView(text).substr(0, of), false);
  if (side.object == nullptr) return std::nullopt;
  if (of != Text::npos) ReadArea(engine, TextView(text).substr(of + 1), side);
  return side;
}

// A picture from outside the objects painted at the top-left corner of `destination` (a picture box whose size
// follows its pictures takes the picture's size first).
void PaintFromOutside(gui::ObjectSystem& objects, DrawingBackend& drawing, GuiObject& destination,
                      PixelImage& picture) {
  gui::ControlBackend& controls = objects.Controls();
  // Only a picture box whose auto-size attribute is set is resized, and only to a size SizeAllowed
  // accepts; otherwise the picture is painted at its current size.
  if (destination.kind == ObjectKind::kPicture &&
      controls.GetAttribute(destination.handle, gui::Attribute::kAutoSize).value_or(0) != 0 &&
      SizeAllowed(picture.width, picture.height)) {
    gui::Geometry g = controls.GetGeometry(destination.handle);
    g.width = picture.width;
    g.height = picture.height;
    controls.SetGeometry(destination.handle, g);
  }
  // Images and turtles simply take the picture as their own.
  if (!HasSurface(destination)) {
    drawing.SetPicture(destination.handle, picture);
    return;
  }
  const PixelView view = drawing.Surface(destination.handle);
  const Rect whole{0, 0, picture.width, picture.height};
  // The whole picture is copied with kSourceCopy to the same rectangle at the top-left, and what
  // CopyWithRop returns is reported as the changed area.
  drawing.Changed(destination.handle, CopyWithRop(picture.View(), whole, view, whole, kSourceCopy, 0));
}

// The part of a picture inside `area`; `area` becomes the same rectangle measured from the part's corner (it may
// reach beyond the part, whose pictures has only what the picture has).
PixelImage Cropped(const PixelImage& picture, Rect& area) {
  // Example: picture 100×80, area {90,70,20,20}: inside is {90,70,10,10}, the part is 10×10 and
  // area becomes {0,0,20,20}. With area {-5,-5,20,20} inside is {0,0,15,15} and area stays
  // {-5,-5,20,20}. When nothing overlaps, the part is 0×0 and area is unchanged.
  const Rect inside = area.Intersected({0, 0, picture.width, picture.height});
  PixelImage part(inside.width, inside.height);
  for (int y = inside.y; y < inside.Bottom(); ++y) {
    for (int x = inside.x; x < inside.Right(); ++x) part.At(x - inside.x, y - inside.y) = picture.At(x, y);
  }
  area.x -= inside.x;
  area.y -= inside.y;
  return part;
}

}  // namespace

void CopyPictureCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text with = u"で";
  BindParticles(statement, {&with});
  gui::ObjectSystem& objects = engine.Objects();
  uint32_t code = kSourceCopy;
  // A phrase bound to で is the raster operation; without one the copy uses kSourceCopy.
  if (!Trim(with).empty()) {
    const Text value = engine.EvaluatePhrase(with);
    const double number = engine::ToNumber(value);
    // The code must be numeric, whole and within 0..4294967295; anything else reports error 8 with
    // the value and copies nothing.
    if (!engine::IsNumericText(value) || number < 0 || number > 4294967295.0 || number != std::floor(number)) {
      engine.ReportError(8, engine::kInformationIcon, value);
      return;
    }
    code = static_cast<uint32_t>(number);
  }
  DrawingBackend* drawing = objects.Drawing(u"画像コピー");
  if (drawing == nullptr) return;
  const Text source = NameOf(statement.Operand);
  // These three sources are not objects, take no rectangle, and their picture goes to the
  // destination's top-left corner.
  if (source == u"アクティブウィンドウ" || source == u"画面" || source == u"クリップボード") {
    GuiObject* destination = objects.Find(NameOf(statement.Target), false);
    if (destination == nullptr) return;
    std::optional<PixelImage> picture;
    if (source == u"画面") {
      picture = drawing->ScreenPicture();
    } else if (source == u"クリップボード") {
      picture = drawing->ClipboardPicture();
    } else {
      const gui::ControlHandle active = objects.Controls().ActiveWindow();
      GuiObject* window = objects.WindowOf(*objects.DrawingContainer());
      // The toolkit's active window is taken first, then the window holding the drawing container,
      // else handle 0.
      picture = drawing->WindowPicture(active != 0 ? active : window != nullptr ? window->handle : 0);
    }
    if (!picture) {
      engine.ReportError(999, engine::kWarningIcon, source + u"の画像を読み取れません");
      return;
    }
    // A clipboard picture replaces the destination's picture even on a surface; the screen and
    // window pictures are painted through PaintFromOutside.
    if (source == u"クリップボード") {
      drawing->SetPicture(destination->handle, *picture);
    } else {
      PaintFromOutside(objects, *drawing, *destination, *picture);
    }
    objects.ShowDrawnWindow(*destination);
    return;
  }
  std::optional<CopySide> from = ReadSide(engine, objects, statement.Operand);
  if (!from || !ShowsPictures(*from->object)) return;
  const std::optional<PixelImage> sourcePicture = drawing->PictureOf(from->object->handle);
  if (!sourcePicture) return;
  // An unsized source takes the picture's size from x,y: picture 200×100 and "絵1の50,20" give
  // {50,20,200,100}, which Cropped trims to 150×80.
  if (!from->sized) from->area = {from->area.x, from->area.y, sourcePicture->width, sourcePicture->height};
  // Negative sizes report error 8 with the operand as written.
  if (from->area.width < 0 || from->area.height < 0) {
    engine.ReportError(8, engine::kInformationIcon, Trim(statement.Operand));
    return;
  }
  // A copy of the part taken, so that copying within one surface reads what was there before.
  Rect taken = from->area;
  // After this `taken` is measured from the part's corner, which CopyWithRop needs because `part`
  // no longer carries the source's coordinates.
  PixelImage part = Cropped(*sourcePicture, taken);
  // The clipboard receives the part unscaled and without the raster operation.
  if (NameOf(statement.Target) == u"クリップボード") {
    drawing->SetClipboardPicture(part);
    return;
  }
  std::optional<CopySide> to = ReadSide(engine, objects, statement.Target);
  if (!to || !ShowsPictures(*to->object)) return;
  // An unsized destination takes the size asked of the source, not the cropped size, so a part cut
  // short by the picture's edge still gets the full rectangle.
  if (!to->sized) to->area = {to->area.x, to->area.y, from->area.width, from->area.height};
  GuiObject& destination = *to->object;
  // An image gets a new picture of the destination size, so that size must pass SizeAllowed;
  // surfaces are not checked here.
  if (to->area.width < 0 || to->area.height < 0 ||
      (!HasSurface(destination) && !SizeAllowed(to->area.width, to->area.height))) {
    engine.ReportError(8, engine::kInformationIcon, Trim(statement.Target));
    return;
  }
  if (HasSurface(*from->object) && HasSurface(destination)) {
    // Only surface to surface applies the raster code, with the destination's fill colour passed
    // along.
    const Rect changed = CopyWithRop(part.View(), taken, drawing->Surface(destination.handle), to->area, code,
                                     drawing->FillColour(destination.handle));
    drawing->Changed(destination.handle, changed);
  } else if (HasSurface(destination)) {
    // An image's picture is painted with its transparency; the raster operation does not apply.
    drawing->PaintPicture(destination.handle, part, to->area);
  } else {
    // An image shows the part, at the size asked for.
    PixelImage shown(to->area.width, to->area.height, 0);
    PaintScaled(shown.View(), part, {0, 0, to->area.width, to->area.height});
    drawing->SetPicture(destination.handle, shown);
  }
  objects.ShowDrawnWindow(destination);
}

void OverlayCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text on = u"で";
  BindParticles(statement, {&on});
  gui::ObjectSystem& objects = engine.Objects();
  DrawingBackend* drawing = objects.Drawing(u"透過処理");
  if (drawing == nullptr) return;
  // The destination is the phrase bound to で and must have a surface; otherwise nothing happens.
  GuiObject* destination = objects.Find(NameOf(on), false);
  if (destination == nullptr || !HasSurface(*destination)) return;
  const gui::ControlHandle target = destination->handle;
  // The background and the overlays: "背景と重ね1と重ね2＝10,20".
  std::vector<Text> items;
  const Text list = NameOf(statement.Operand);
  size_t start = 0;
  // The list is split at each と outside comment brackets; the first item is the background and the
  // rest are overlays.
  for (size_t at = reader::FindFirstOutside(list, u"と", reader::kCommentPairs); at != Text::npos;
       at = reader::FindFirstOutside(list, u"と", reader::kCommentPairs, at + 1)) {
    items.push_back(Trim(TextView(list).substr(start, at - start)));
    start = at + 1;
  }
  items.push_back(Trim(TextView(list).substr(start)));
  GuiObject* background = objects.Find(items[0], false);
  if (background == nullptr) return;
  Rect changed;
  // The background is painted at its own size from 0,0, unless it is the destination itself, whose
  // surface then stays as it is.
  if (background->id != destination->id) {
    if (const std::optional<PixelImage> picture = drawing->PictureOf(background->handle)) {
      changed = PaintScaled(drawing->Surface(target), *picture, {0, 0, picture->width, picture->height});
    }
  }
  for (size_t i = 1; i < items.size(); ++i) {
    Text name = items[i];
    // An overlay without a full-width ＝ is placed at 0,0; "重ね1＝10,20" puts its top-left at 10,20.
    Point at{0, 0};
    const size_t equals = name.find(u'＝');
    if (equals != Text::npos) {
      const std::vector<double> point = PhraseNumbers(engine, TextView(name).substr(equals + 1), 2);
      at = {WholePixel(point[0]), WholePixel(point[1])};
      name = Trim(TextView(name).substr(0, equals));
    }
    GuiObject* overlay = objects.Find(name, false);
    if (overlay == nullptr) continue;
    const std::optional<PixelImage> picture = drawing->PictureOf(overlay->handle);
    // Unknown names and empty pictures are skipped without a report.
    if (!picture || picture->Empty()) continue;
    // The overlay's top-left pixel gives the colour that lets the picture below show through.
    changed = changed.United(PaintKeyed(drawing->Surface(target), *picture, at, picture->At(0, 0)));
  }
  // Changed is called even when nothing was painted, with the empty rectangle.
  drawing->Changed(target, changed);
  objects.ShowDrawnWindow(*destination);
}

void JpegProgressiveSetting(Statement& statement, Engine& engine) {
  const Text value = engine.EvaluatePhrase(statement.Operand);
  // Only a numeric value equal to 1 turns progressive saving on; any other value turns it off
  // without a report.
  engine.Objects().Pictures().progressive = engine::IsNumericText(value) && engine::ToNumber(value) == 1;
}

void JpegQualitySetting(Statement& statement, Engine& engine) {
  const Text value = engine.EvaluatePhrase(statement.Operand);
  const int quality = Whole16(engine::ToNumber(value));
  // Non-numeric values, and values that Whole16 turns into 0 though they do not round to 0, are
  // reported and leave the setting as it was.
  if (!engine::IsNumericText(value) || (quality == 0 && std::nearbyint(engine::ToNumber(value)) != 0)) {
    engine.ReportError(8, engine::kInformationIcon, value);
    return;
  }
  // A value out of range is reported and kept: saving a JPEG with it then fails.
  engine.Objects().Pictures().jpegQuality = quality;
  if (quality < 0 || quality > 100) engine.ReportError(8, engine::kInformationIcon, value);
}

void MouseCursorSetting(Statement& statement, Engine& engine) {
  const Text value = engine.EvaluatePhrase(statement.Operand);
  int shape = -1;
  Text file;
  // Numbers are shapes, then words CursorShapeOfWord knows; any other text longer than 3
  // characters is a cursor file with shape 99, and shorter text leaves the shape at -1.
  if (engine::IsNumericText(value)) {
    shape = Whole16(engine::ToNumber(value));
  } else if (const std::optional<int> word = gui::CursorShapeOfWord(value)) {
    shape = *word;
  } else if (value.size() > 3) {
    shape = 99;
    file = value;
  }
  // Shapes outside the vocabulary leave the pointer as it was.
  if (shape < 0 || (shape > 15 && shape != 99)) return;
  gui::ObjectSystem& objects = engine.Objects();
  DrawingBackend* drawing = objects.Drawing(u"マウスカーソル");
  if (drawing == nullptr) return;
  // The settings change only when the backend accepts the shape; the file is converted to a native
  // path only for 99.
  if (!drawing->SetScreenCursor(shape, shape == 99 ? library::files::NativePath(file) : std::string())) return;
  objects.Pictures().screenCursor = shape;
  // For every shape other than 99 this empties the stored file.
  objects.Pictures().cursorFile = file;
}

void MouseCursorFunction(Text& result, const Text&, Engine& engine) {
  // Without an object system the result is 0.
  result = engine::NumberText(engine.ObjectsIfAny() != nullptr ? engine.Objects().Pictures().screenCursor : 0);
}

bool NamesPictureObject(Engine& engine, TextView objectPhrase) {
  gui::ObjectSystem* objects = engine.ObjectsIfAny();
  if (objects == nullptr || !objects->HasObjects()) return false;
  // The phrase is looked up as a name, not evaluated.
  const gui::GuiObject* object = objects->Peek(NameOf(objectPhrase));
  return object != nullptr && ShowsPictures(*object);
}

std::optional<std::string> PictureFileBytes(Engine& engine, TextView objectPhrase, const Text& file) {
  gui::ObjectSystem* objects = engine.ObjectsIfAny();
  const gui::GuiObject* object = objects != nullptr ? objects->Peek(NameOf(objectPhrase)) : nullptr;
  // An unknown object gives none without a report.
  if (object == nullptr) return std::nullopt;
  const std::optional<std::string> failed;
  DrawingBackend* drawing = objects->Drawing(u"絵を保存する");
  if (drawing == nullptr) return failed;
  // Drawing still waiting to be shown is in the surface already; events run as the language's saving lets them.
  engine.eventPump().ProcessPendingEvents();
  const std::optional<PixelImage> picture = drawing->PictureOf(object->handle);
  // A missing or empty picture reports error 501.
  if (!picture || picture->Empty()) {
    engine.ReportError(501, engine::kInformationIcon);
    return failed;
  }
  SaveOptions options;
  const Text extension = library::files::ExtensionOf(file);
  // Any other extension keeps the default format of SaveOptions.
  if (extension == u"png") {
    options.format = PictureFormat::kPng;
  } else if (extension == u"jpg" || extension == u"jpeg") {
    options.format = PictureFormat::kJpeg;
    const PictureSettings& settings = objects->Pictures();
    // A quality that JpegQualitySetting reported and kept fails here with error 8; a quality of 0
    // saves with 50.
    if (settings.jpegQuality < 0 || settings.jpegQuality > 100) {
      engine.ReportError(8, engine::kInformationIcon, engine::NumberText(settings.jpegQuality));
      return failed;
    }
    options.quality = settings.jpegQuality == 0 ? 50 : settings.jpegQuality;
    options.progressive = settings.progressive;
  }
  std::string bytes;
  Text problem;
  if (!drawing->EncodePicture(*picture, options, bytes, problem)) {
    // Error 203 carries the file name and the backend's own description of the problem.
    engine.ReportError(203, engine::kStopIcon, file + u"\\n" + problem);
    return failed;
  }
  return bytes;
}

}  // namespace rvk::media
