// The persistent image of a window or picture box, and the interfaces the drawing backend finds widgets by.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "gui/core/control_backend.h"
#include "media/pixels.h"

namespace rvk::media {

// What a window or picture box draws into. The image is at least as large as the widget (up to the largest
// surface) and never shrinks, so a drawing survives a window made smaller and larger again.
class DrawingSurface {
 public:
  DrawingSurface(QWidget& owner, QColor background);
  ~DrawingSurface();
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;

  // The image, grown to the widget's size first (a hidden widget gets no resize events).
  QImage& Image() {
    Grow();
    return image_;
  }
  PixelView View();
  // The part of the image inside the widget: what the program sees as the surface.
  QRect Inner() const;
  // Follows the widget's size (from its resize event).
  void Grow();
  // Paints `area` of the widget: the image, the background where the image does not reach.
  void Paint(QPainter& painter, const QRect& area);

  QColor Background() const { return background_; }
  // A new background colour clears the drawing, as a fresh surface of that colour.
  void SetBackground(const QColor& colour);
  // The drawing erased and the picture removed.
  void Clear();
  // Cleared, then the picture painted at the top-left corner; an empty picture only clears.
  void ShowPicture(const QImage& picture);
  // Shows a changed part unless the drawing lock is on.
  void Changed(const QRect& area);

  std::optional<int> GetAttribute(gui::Attribute attribute) const;
  bool SetAttribute(gui::Attribute attribute, int value);
  int DrawMode() const { return drawMode_; }
  int DrawStyle() const { return drawStyle_; }
  QColor FillColour() const { return fillColour_; }

  // The drawing lock of the whole program: lifting it shows every surface.
  static void SetLocked(bool locked);
  static bool Locked();

 private:
  QWidget& owner_;
  QImage image_;
  QColor background_;
  bool autoRedraw_ = true;
  bool clipControls_ = true;
  int drawMode_ = 13;  // copy pen
  int drawStyle_ = 0;  // solid
  int scaleMode_ = 0;  // 標準 (pixels)
  QColor fillColour_ = Qt::black;
};

// A widget with a surface: windows and picture boxes. DrawingFont is the font text is drawn in.
class SurfaceWidget {
 public:
  virtual ~SurfaceWidget() = default;
  virtual DrawingSurface& Surface() = 0;
  virtual QFont DrawingFont() const = 0;
};

// A widget that shows a picture without a surface: image objects and turtles.
class PictureWidget {
 public:
  virtual ~PictureWidget() = default;
  virtual QImage Picture() const = 0;
  virtual void ShowPicture(const QImage& picture) = 0;
};

// Conversions between the toolkit's images and the drawing code's pictures.
QImage ToQImage(const PixelImage& picture);
PixelImage FromQImage(const QImage& image);

}  // namespace rvk::media
