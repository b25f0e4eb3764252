// The Qt drawing backend: primitives on the surfaces of windows and picture boxes (thin lines and points by our
// own exact code, wider lines, ellipses, boxes and text through QPainter without anti-aliasing), pictures through
// Qt's image readers and writers, the screen, the clipboard and window masks.
#pragma once

#include "gui/qt/qt_controls.h"
#include "media/drawing_backend.h"
#include "media/qt/qt_surface.h"

namespace rvk::media {

class QtDrawingBackend final : public DrawingBackend {
 public:
  explicit QtDrawingBackend(gui::QtControlBackend& controls) : controls_(controls) {}

  PixelView Surface(ControlHandle surface) override;
  void Changed(ControlHandle surface, Rect area) override;
  void DrawLine(ControlHandle surface, Point from, Point to, const Pen& pen) override;
  void DrawEllipse(ControlHandle surface, Rect box, const Pen& pen, std::optional<Pixel> fill) override;
  void DrawBox(ControlHandle surface, Point corner, Point opposite, const Pen& pen, bool filled) override;
  Rect DrawText(ControlHandle surface, Point at, const Text& text, Pixel colour) override;
  void PaintPicture(ControlHandle surface, const PixelImage& picture, Rect to) override;
  Pixel Background(ControlHandle surface) override;
  Pixel FillColour(ControlHandle surface) override;
  void Clear(ControlHandle surface) override;
  std::optional<PixelImage> PictureOf(ControlHandle object) override;
  void SetPicture(ControlHandle object, const PixelImage& picture) override;
  ReadOutcome ReadPicture(const std::string& file, PixelImage& picture, Text& problem) override;
  bool ReadIcon(const std::string& file, int index, int size, PixelImage& picture) override;
  bool EncodePicture(const PixelImage& picture, const SaveOptions& options, std::string& bytes,
                     Text& problem) override;
  std::optional<PixelImage> ScreenPicture() override;
  std::optional<PixelImage> WindowPicture(ControlHandle window) override;
  std::optional<PixelImage> ClipboardPicture() override;
  void SetClipboardPicture(const PixelImage& picture) override;
  void SetWindowShape(ControlHandle window, const std::vector<Rect>& area) override;
  void SetDrawingLock(bool locked) override;
  bool SetScreenCursor(int shape, const std::string& file) override;

 private:
  QWidget* WidgetOf(ControlHandle handle);
  SurfaceWidget* SurfaceOf(ControlHandle handle);

  gui::QtControlBackend& controls_;
  bool cursorOverridden_ = false;
};

}  // namespace rvk::media
