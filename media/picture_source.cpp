/*
 * Turns a text into a picture: an object's name gives that object's picture, and any other text is
 * split into file, icon index and size word and read through the DrawingBackend. LoadPictureSource
 * does the reading and reports each failure; LoadPictureInto uses it for one object, taking the
 * background colour for flattened icons from the object unless it is an image or turtle, and
 * passes the result to SetPicture. Signature checks read a file's first bytes straight from disk.
 */
#include "media/picture_source.h"

#include <fstream>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/files/paths.h"
#include "media/drawing_backend.h"
#include "media/drawing_context.h"
#include "media/raster_ops.h"

namespace rvk::media {
namespace {

constexpr unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// False when the file cannot be opened or is shorter than `size`; `size` must not exceed the 8
// bytes of `head`.
bool StartsWith(const std::string& path, const unsigned char* signature, size_t size) {
  std::ifstream file(path, std::ios::binary);
  unsigned char head[8] = {};
  if (!file.read(reinterpret_cast<char*>(head), static_cast<std::streamsize>(size))) return false;
  return std::equal(head, head + size, signature);
}

bool HasPngSignature(const std::string& path) { return StartsWith(path, kPngSignature, sizeof kPngSignature); }

// Programs and libraries of this platform carry no icons, so an icon asked of one is not found.
bool IsElfFile(const std::string& path) {
  static constexpr unsigned char kElfSignature[4] = {0x7F, 'E', 'L', 'F'};
  return StartsWith(path, kElfSignature, sizeof kElfSignature);
}

// The icon on an opaque square of `size` pixels in the background colour.
PixelImage Flatten(const PixelImage& icon, int size, Pixel background) {
  // The background is forced opaque, and the icon is scaled into at most `size`×`size` at the
  // top-left corner.
  PixelImage square(size, size, background | 0xFF000000u);
  PaintScaled(square.View(), icon, {0, 0, std::min(icon.width, size), std::min(icon.height, size)});
  return square;
}

}  // namespace

std::optional<PixelImage> LoadPictureSource(engine::Engine& engine, TextView written, const PictureRequest& request) {
  const Text text(reader::TrimSpaces(written));
  gui::ObjectSystem& objects = engine.Objects();
  DrawingBackend* drawing = objects.Drawing(u"絵を読み込む");
  if (drawing == nullptr) return std::nullopt;
  // Object names come before file names; an object without a picture gives an empty picture, not
  // none.
  if (const gui::GuiObject* object = objects.Peek(text)) {
    return drawing->PictureOf(object->handle).value_or(PixelImage{});
  }
  const std::vector<Text> parts = engine::SplitArguments(text);
  const Text file = parts.empty() ? Text() : Text(reader::TrimSpaces(parts[0]));
  // Without a second argument the icon index is 0.
  const int index = parts.size() > 1 ? Whole16(engine::ToNumber(parts[1])) : 0;
  const Text sizeWord = parts.size() > 2 ? Text(reader::TrimSpaces(parts[2])) : Text();
  // A path that evaluated to "0" reports error 204.
  if (file == u"0") {
    engine.ReportError(204, engine::kStopIcon, file);
    return std::nullopt;
  }
  const Text extension = library::files::ExtensionOf(file);
  const std::string path = library::files::NativePath(file);
  auto notFound = [&]() -> std::optional<PixelImage> {
    engine.ReportError(201, engine::kStopIcon, file);
    return std::nullopt;
  };
  // Executables, whether known by extension or by an ELF header, report 201 like a missing file.
  if (extension == u"exe" || extension == u"dll" || extension == u"cpl" || IsElfFile(path)) return notFound();
  // A .ico is read as an icon only with 小 (16 pixels) or 大 (32); without a size word it is read as
  // an ordinary picture.
  if (extension == u"ico" && (sizeWord == u"小" || sizeWord == u"大")) {
    const int size = sizeWord == u"小" ? 16 : 32;
    PixelImage icon;
    if (!std::ifstream(path).good()) return notFound();
    if (!drawing->ReadIcon(path, index, size, icon)) return notFound();
    return request.flattenIcons ? Flatten(icon, size, request.background) : icon;
  }
  // Only an existing .png is checked; a missing one goes on to ReadPicture, which reports it as
  // not found.
  if (extension == u"png" && std::ifstream(path).good() && !HasPngSignature(path)) return std::nullopt;
  PixelImage picture;
  Text problem;
  switch (drawing->ReadPicture(path, picture, problem)) {
    case ReadOutcome::kRead: break;
    case ReadOutcome::kNotFound: return notFound();
    case ReadOutcome::kUnreadable:
      // PNG failures report 502 with the problem after "1:"; other files report 999 with the file
      // name.
      if (extension == u"png") {
        engine.ReportError(502, engine::kStopIcon, u"1:" + problem);
      } else {
        engine.ReportError(999, engine::kWarningIcon, file + u": " + problem);
      }
      return std::nullopt;
  }
  return picture;
}

bool LoadPictureInto(engine::Engine& engine, gui::GuiObject& target, TextView text, bool flattenIcons) {
  gui::ObjectSystem& objects = engine.Objects();
  DrawingBackend* drawing = objects.Drawing(u"絵を読み込む");
  if (drawing == nullptr) return false;
  PictureRequest request;
  request.flattenIcons = flattenIcons;
  // Images and turtles keep the default opaque white background.
  if (target.kind != gui::ObjectKind::kImage && target.kind != gui::ObjectKind::kTurtle) {
    request.background = drawing->Background(target.handle);
  }
  const std::optional<PixelImage> picture = LoadPictureSource(engine, text, request);
  if (!picture) return false;
  drawing->SetPicture(target.handle, *picture);
  return true;
}

}  // namespace rvk::media
