// The narrow interface between the drawing commands (turtle, pictures, effects) and a toolkit. Windows and picture
// boxes keep a persistent image, their surface, which every drawing goes into and which is painted whenever the
// window is shown, so that a drawing survives repaints and can be read back pixel by pixel. Image objects only
// show a picture. Coordinates are pixels of the surface. The Qt module implements it (media/qt/qt_drawing.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/core/control_backend.h"
#include "media/pixels.h"

namespace rvk::media {

using gui::ControlHandle;

struct Pen {
  Pixel colour = 0xFF000000u;
  int width = 1;
  int style = 0;  // 描画スタイル
  int mode = 13;  // 描画モード
};

enum class PictureFormat { kBitmap, kPng, kJpeg };

struct SaveOptions {
  PictureFormat format = PictureFormat::kBitmap;
  int quality = 50;  // JPEG, 0-100
  bool progressive = false;
};

enum class ReadOutcome { kRead, kNotFound, kUnreadable };

class DrawingBackend {
 public:
  virtual ~DrawingBackend() = default;

  // The surface of a window or picture box; an invalid view for other objects. The view stays valid until the
  // surface grows or goes; write through it, then call Changed.
  virtual PixelView Surface(ControlHandle surface) = 0;
  // Shows the changed part (at once, or when the drawing lock is lifted).
  virtual void Changed(ControlHandle surface, Rect area) = 0;

  // Drawing primitives; each returns nothing and changes only the surface (and shows it, as Changed does).
  virtual void DrawLine(ControlHandle surface, Point from, Point to, const Pen& pen) = 0;
  // An ellipse inside `box` (its right and bottom edge excluded); filled with `fill` when given.
  virtual void DrawEllipse(ControlHandle surface, Rect box, const Pen& pen, std::optional<Pixel> fill) = 0;
  // A box between two corners, both included: outlined with the pen, or filled with the pen colour.
  virtual void DrawBox(ControlHandle surface, Point corner, Point opposite, const Pen& pen, bool filled) = 0;
  // Text with its top-left corner at `at`, in the surface's font, one line per CR; returns the size of the text
  // (the widest line, all lines).
  virtual Rect DrawText(ControlHandle surface, Point at, const Text& text, Pixel colour) = 0;
  // The picture painted at `to` (scaled to that size by the nearest pixel), blended by its transparency.
  virtual void PaintPicture(ControlHandle surface, const PixelImage& picture, Rect to) = 0;
  // The surface's background colour, and its fill colour (the pattern of copy operations).
  virtual Pixel Background(ControlHandle surface) = 0;
  virtual Pixel FillColour(ControlHandle surface) = 0;
  // Erases the drawing and removes the picture: the surface shows its background colour.
  virtual void Clear(ControlHandle surface) = 0;

  // The picture of any object: a copy of a surface; the picture an image object shows (none when it shows
  // nothing).
  virtual std::optional<PixelImage> PictureOf(ControlHandle object) = 0;
  // Gives an object a picture: a surface is cleared and the picture painted at its top-left corner (a picture box
  // whose size follows its picture takes the picture's size); an image object shows it (and takes its size unless
  // it stretches). An empty picture removes it.
  virtual void SetPicture(ControlHandle object, const PixelImage& picture) = 0;

  // Picture files through the toolkit's image readers and writers; files are named in this system's form.
  virtual ReadOutcome ReadPicture(const std::string& file, PixelImage& picture, Text& problem) = 0;
  // The icon `index` of an icon file, at the size nearest to `size` pixels; false when there is none.
  virtual bool ReadIcon(const std::string& file, int index, int size, PixelImage& picture) = 0;
  // The picture as the bytes of a file of the format; false with the problem when it cannot be made.
  virtual bool EncodePicture(const PixelImage& picture, const SaveOptions& options, std::string& bytes,
                             Text& problem) = 0;

  // Pictures from outside the program's objects; none when the platform cannot give them.
  virtual std::optional<PixelImage> ScreenPicture() = 0;
  virtual std::optional<PixelImage> WindowPicture(ControlHandle window) = 0;  // with its frame
  virtual std::optional<PixelImage> ClipboardPicture() = 0;
  virtual void SetClipboardPicture(const PixelImage& picture) = 0;

  // A window's outline cut to the given rows of pixels (its client coordinates); an empty list restores it.
  virtual void SetWindowShape(ControlHandle window, const std::vector<Rect>& area) = 0;

  // While the drawing lock is on, changes are not shown; lifting it shows every surface.
  virtual void SetDrawingLock(bool locked) = 0;

  // The pointer over every window of the program: 0 the usual one, a shape of the cursor vocabulary, or 99 with a
  // picture file; false when the file gives no pointer.
  virtual bool SetScreenCursor(int shape, const std::string& file) = 0;
};

}  // namespace rvk::media
