/*
 * Keeps each widget's drawing in an RGB32 image that starts at 1×1, grows to the widget's size on
 * demand and never shrinks, and paints it back with the background colour wherever the image does
 * not reach. Every live surface registers in one shared set so that lifting the program-wide
 * drawing lock can repaint them all. The lock holds back only Changed; Clear and ShowPicture still
 * update the widget. ToQImage and FromQImage copy pixels row by row between PixelImage and ARGB32
 * images.
 */
#include "media/qt/qt_surface.h"

#include <QPainter>

#include <algorithm>
#include <set>

namespace rvk::media {
namespace {

// The drawing lock shared by every surface: Changed reads it and SetLocked turns it.
bool locked = false;
// A function-local static is built on first use, so it exists before any surface constructor
// inserts into it, whatever the order of static initialisation.
std::set<DrawingSurface*>& Surfaces() {
  static std::set<DrawingSurface*> surfaces;
  return surfaces;
}

}  // namespace

// The image starts at one pixel; Grow brings it up to the widget's size the first time View or
// Image is asked for.
DrawingSurface::DrawingSurface(QWidget& owner, QColor background) : owner_(owner), background_(background) {
  image_ = QImage(1, 1, QImage::Format_RGB32);
  image_.fill(background_);
  Surfaces().insert(this);
}

// Unregistering keeps SetLocked from updating a surface that no longer exists.
DrawingSurface::~DrawingSurface() { Surfaces().erase(this); }

PixelView DrawingSurface::View() {
  Grow();
  const QRect inner = Inner();
  // The stride is bytesPerLine / 4 because RGB32 stores four bytes a pixel, while width and height
  // come from Inner. For example, a widget 100 wide after once being 300 wide gives width 100 and
  // stride 300.
  return {reinterpret_cast<Pixel*>(image_.bits()), inner.width(), inner.height(),
          static_cast<int>(image_.bytesPerLine() / 4)};
}

QRect DrawingSurface::Inner() const { return QRect(QPoint(0, 0), owner_.size()).intersected(image_.rect()); }

void DrawingSurface::Grow() {
  const int width = std::min(owner_.width(), kLargestSide), height = std::min(owner_.height(), kLargestSide);
  // Grows when either side is short, keeping the larger of each side: an image of 200×50 under a
  // widget of 150×80 becomes 200×80.
  if (width <= image_.width() && height <= image_.height()) return;
  const int newWidth = std::max(width, image_.width()), newHeight = std::max(height, image_.height());
  if (!SizeAllowed(newWidth, newHeight)) return;  // the object system refuses such sizes before they come here
  QImage grown(newWidth, newHeight, QImage::Format_RGB32);
  grown.fill(background_);
  QPainter painter(&grown);
  // The old drawing keeps the top-left corner; the newly added area is the background colour.
  painter.drawImage(0, 0, image_);
  painter.end();
  image_ = std::move(grown);
}

void DrawingSurface::Paint(QPainter& painter, const QRect& area) {
  const QRect drawn = area.intersected(image_.rect());
  if (!drawn.isEmpty()) painter.drawImage(drawn, image_, drawn);
  // Whatever of the area lies outside the image, such as beyond the largest side, is filled with
  // the background.
  const QRegion beyond = QRegion(area).subtracted(QRegion(image_.rect()));
  for (const QRect& part : beyond) painter.fillRect(part, background_);
}

void DrawingSurface::SetBackground(const QColor& colour) {
  background_ = colour;
  Clear();
}

void DrawingSurface::Clear() {
  image_.fill(background_);
  owner_.update();
}

void DrawingSurface::ShowPicture(const QImage& picture) {
  image_.fill(background_);
  if (!picture.isNull()) {
    QPainter painter(&image_);
    // The picture is drawn at its own size and is cut off by the image's edges.
    painter.drawImage(0, 0, picture);
  }
  owner_.update();
}

void DrawingSurface::Changed(const QRect& area) {
  // While the lock is on, nothing is scheduled; SetLocked repaints everything when the lock is
  // lifted.
  if (!locked && !area.isEmpty()) owner_.update(area);
}

std::optional<int> DrawingSurface::GetAttribute(gui::Attribute attribute) const {
  switch (attribute) {
    case gui::Attribute::kAutoRedraw: return autoRedraw_;
    case gui::Attribute::kClipControls: return clipControls_;
    case gui::Attribute::kDrawMode: return drawMode_;
    case gui::Attribute::kDrawStyle: return drawStyle_;
    case gui::Attribute::kScaleMode: return scaleMode_;
    case gui::Attribute::kFillColour:
      // The fill colour is reported as the packed colour value that SetAttribute takes back.
      return static_cast<int>(gui::MakeColour(fillColour_.red(), fillColour_.green(), fillColour_.blue()));
    default: return std::nullopt;
  }
}

bool DrawingSurface::SetAttribute(gui::Attribute attribute, int value) {
  switch (attribute) {
    // Values outside a setting's range leave it as it was.
    case gui::Attribute::kAutoRedraw:  // 再描画 sets both
      autoRedraw_ = clipControls_ = value != 0;
      return true;
    case gui::Attribute::kClipControls: clipControls_ = value != 0; return true;
    case gui::Attribute::kDrawMode:
      // True is still returned here, because the attribute is known; false means only that the
      // surface holds no such attribute.
      if (value >= 1 && value <= 16) drawMode_ = value;
      return true;
    case gui::Attribute::kDrawStyle:
      if (value >= 0 && value <= 6) drawStyle_ = value;
      return true;
    case gui::Attribute::kScaleMode:
      if (value >= 0 && value <= 7) scaleMode_ = value;
      return true;
    case gui::Attribute::kFillColour: {
      const auto colour = static_cast<gui::ColourValue>(value);
      fillColour_ = QColor(gui::RedOf(colour), gui::GreenOf(colour), gui::BlueOf(colour));
      return true;
    }
    default: return false;
  }
}

void DrawingSurface::SetLocked(bool on) {
  // Only the step from locked to unlocked repaints; locking twice, or unlocking while already
  // unlocked, updates nothing.
  const bool lifted = locked && !on;
  locked = on;
  if (lifted) {
    for (DrawingSurface* surface : Surfaces()) surface->owner_.update();
  }
}

bool DrawingSurface::Locked() { return locked; }

QImage ToQImage(const PixelImage& picture) {
  if (picture.Empty()) return {};
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y) {
    // Rows are copied one at a time because a QImage row may be padded, while the picture packs
    // exactly width pixels to a row.
    std::copy_n(picture.pixels.data() + static_cast<size_t>(y) * picture.width, picture.width,
                reinterpret_cast<Pixel*>(image.scanLine(y)));
  }
  return image;
}

PixelImage FromQImage(const QImage& image) {
  if (image.isNull()) return {};
  // Any format is converted to ARGB32 first, so that each row can be copied as Pixel values.
  const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
  PixelImage picture(converted.width(), converted.height());
  for (int y = 0; y < converted.height(); ++y) {
    const auto* row = reinterpret_cast<const Pixel*>(converted.constScanLine(y));
    std::copy_n(row, converted.width(), picture.pixels.data() + static_cast<size_t>(y) * picture.width);
  }
  return picture;
}

}  // namespace rvk::media
