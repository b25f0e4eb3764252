/*
 * Implements drawing for Qt widgets: a handle is looked up in the control registry to find its
 * widget, and drawing calls act only on a SurfaceWidget's DrawingSurface image, then report the
 * changed rectangle so the widget repaints. Lines, boxes and ellipses share PaintShape, which
 * paints directly in copy mode and, in other pen modes, combines each covered pixel once with
 * Rop2. The same backend reads and encodes picture files with QImageReader and QImageWriter, and
 * captures screen, window and clipboard images. It also sets window masks and tracks an
 * application override cursor in cursorOverridden_.
 */
#include "media/qt/qt_drawing.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>

#include <cmath>
#include <cstdlib>

#include "gui/qt/qt_control_widget.h"
#include "media/line_raster.h"
#include "media/raster_ops.h"

namespace rvk::media {
namespace {

// The top byte is forced to FF, so the colour is always opaque whatever the pixel's own high byte
// holds.
QColor ToQColor(Pixel pixel) { return QColor::fromRgb(static_cast<QRgb>(pixel | 0xFF000000u)); }
QRect ToQRect(const Rect& r) { return QRect(r.x, r.y, r.width, r.height); }

// Mode numbers outside 1 to 16, and the copy pen, draw straight onto the image.
bool PlainMode(int mode) { return mode < 1 || mode > 16 || mode == kCopyPen; }

// Draws a shape through `draw` (given a painter and the colour to paint in): straight onto the image in the copy
// mode; in any other pen mode into a mask first, whose covered pixels then combine with the image once each.
template <class Draw>
QRect PaintShape(QImage& image, QRect bounds, int mode, Pixel colour, Draw draw) {
  bounds = bounds.intersected(image.rect());
  // An area outside the image, or mode 11, leaves the image untouched and reports an empty change.
  if (bounds.isEmpty() || mode == 11) return {};
  if (PlainMode(mode)) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    draw(painter, ToQColor(colour));
    return bounds;
  }
  // The shape is painted in white on a transparent mask that has been shifted so the mask's origin
  // is the top-left of `bounds`. Anti-aliasing is off, so a pixel is either covered or not, and
  // each covered pixel is combined with the pen colour by Rop2 exactly once.
  QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-bounds.x(), -bounds.y());
    draw(painter, QColor(Qt::white));
  }
  for (int y = 0; y < bounds.height(); ++y) {
    const auto* covered = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    auto* out = reinterpret_cast<Pixel*>(image.scanLine(bounds.y() + y)) + bounds.x();
    for (int x = 0; x < bounds.width(); ++x) {
      if (qAlpha(covered[x]) != 0) out[x] = Rop2(mode, colour, out[x]);
    }
  }
  return bounds;
}

QPen ShapePen(const QColor& colour, const Pen& pen) {
  // An invisible pen draws no outline, but a fill passed separately is still painted.
  if (pen.style == kInvisibleStyle) return QPen(Qt::NoPen);
  QPen qpen(colour, std::max(1, pen.width));
  qpen.setCapStyle(Qt::RoundCap);
  qpen.setJoinStyle(Qt::RoundJoin);
  // The width is never below 1. Dash and dot styles apply only at width 1 or less, so wider pens
  // are always solid.
  if (pen.width <= 1) {
    switch (pen.style) {
      case 1: qpen.setStyle(Qt::DashLine); break;
      case 2: qpen.setStyle(Qt::DotLine); break;
      case 3: qpen.setStyle(Qt::DashDotLine); break;
      case 4: qpen.setStyle(Qt::DashDotDotLine); break;
      default: break;
    }
  }
  return qpen;
}

// The font text is drawn in, without anti-aliasing so that every pixel is the pen colour or untouched.
QFont TextFont(const QFont& font) {
  QFont plain = font;
  plain.setStyleStrategy(QFont::NoAntialias);
  return plain;
}

// The cursor vocabulary's shapes.
constexpr Qt::CursorShape kShapes[] = {
    Qt::ArrowCursor,   Qt::ArrowCursor,     Qt::CrossCursor,   Qt::IBeamCursor,      Qt::ArrowCursor,
    Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,  Qt::SizeHorCursor,
    Qt::UpArrowCursor, Qt::WaitCursor,      Qt::ForbiddenCursor, Qt::BusyCursor,     Qt::WhatsThisCursor,
    Qt::SizeAllCursor,
};

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

}  // namespace

// Returns null when the handle's object is not a QWidget. SurfaceOf also returns null for any
// widget that is not a SurfaceWidget, so drawing calls on other controls do nothing.
QWidget* QtDrawingBackend::WidgetOf(ControlHandle handle) {
  return qobject_cast<QWidget*>(controls_.ObjectOf(handle));
}

SurfaceWidget* QtDrawingBackend::SurfaceOf(ControlHandle handle) {
  return dynamic_cast<SurfaceWidget*>(WidgetOf(handle));
}

PixelView QtDrawingBackend::Surface(ControlHandle surface) {
  SurfaceWidget* widget = SurfaceOf(surface);
  return widget != nullptr ? widget->Surface().View() : PixelView{};
}

void QtDrawingBackend::Changed(ControlHandle surface, Rect area) {
  if (SurfaceWidget* widget = SurfaceOf(surface)) widget->Surface().Changed(ToQRect(area));
}

void QtDrawingBackend::DrawLine(ControlHandle surface, Point from, Point to, const Pen& pen) {
  SurfaceWidget* widget = SurfaceOf(surface);
  if (widget == nullptr) return;
  DrawingSurface& target = widget->Surface();
  // Thin lines go through DrawThinLine on the raw pixels, which applies the pen mode and style
  // itself. Wider lines go through a Qt painter.
  if (pen.width <= 1) {
    target.Changed(ToQRect(DrawThinLine(target.View(), from, to, pen.colour, pen.mode, pen.style)));
    return;
  }
  if (pen.style == kInvisibleStyle) return;
  // The bounds are padded by half the pen width plus one so the round caps fit. With width 5 from
  // (10,10) to (20,10), reach is 3, so the area runs from (7,7) to (23,13).
  const int reach = pen.width / 2 + 1;
  const QRect bounds = QRect(QPoint(std::min(from.x, to.x), std::min(from.y, to.y)),
                             QPoint(std::max(from.x, to.x), std::max(from.y, to.y)))
                           .adjusted(-reach, -reach, reach, reach);
  const QRect changed = PaintShape(target.Image(), bounds, pen.mode, pen.colour, [&](QPainter& p, QColor c) {
    p.setPen(ShapePen(c, pen));
    p.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
  });
  target.Changed(changed);
}

void QtDrawingBackend::DrawEllipse(ControlHandle surface, Rect box, const Pen& pen, std::optional<Pixel> fill) {
  SurfaceWidget* widget = SurfaceOf(surface);
  if (widget == nullptr || box.width < 1 || box.height < 1) return;
  DrawingSurface& target = widget->Surface();
  // The outline stays inside the box: its path runs half a pen width in from the box's edges.
  const double inset = (std::max(1, pen.width) - 1) / 2.0;
  const QRectF path(box.x + inset, box.y + inset, box.width - 1 - 2 * inset, box.height - 1 - 2 * inset);
  const QRect bounds = ToQRect(box);
  QRect changed;
  // The fill is painted first so the outline lies on top of it. Both parts use the pen mode, and
  // their changed areas are joined.
  if (fill) {
    changed = PaintShape(target.Image(), bounds, pen.mode, *fill, [&](QPainter& p, QColor c) {
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawEllipse(path);
    });
  }
  changed |= PaintShape(target.Image(), bounds, pen.mode, pen.colour, [&](QPainter& p, QColor c) {
    p.setPen(ShapePen(c, pen));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(path);
  });
  target.Changed(changed);
}

void QtDrawingBackend::DrawBox(ControlHandle surface, Point corner, Point opposite, const Pen& pen, bool filled) {
  SurfaceWidget* widget = SurfaceOf(surface);
  if (widget == nullptr) return;
  DrawingSurface& target = widget->Surface();
  const QRect box(QPoint(std::min(corner.x, opposite.x), std::min(corner.y, opposite.y)),
                  QPoint(std::max(corner.x, opposite.x), std::max(corner.y, opposite.y)));
  // A filled box changes only its own pixels. An outline spreads half a pen width plus one beyond
  // the box.
  const int reach = filled ? 0 : pen.width / 2 + 1;
  const QRect changed =
      PaintShape(target.Image(), box.adjusted(-reach, -reach, reach, reach), pen.mode, pen.colour,
                 [&](QPainter& p, QColor c) {
                   if (filled) {
                     p.fillRect(box, c);
                   } else {
                     p.setPen(ShapePen(c, pen));
                     p.setBrush(Qt::NoBrush);
                     // A one-pixel outline of a QRect covers its right and bottom edge one further out.
                     p.drawRect(box.adjusted(0, 0, -1, -1));
                   }
                 });
  target.Changed(changed);
}

Rect QtDrawingBackend::DrawText(ControlHandle surface, Point at, const Text& text, Pixel colour) {
  SurfaceWidget* widget = SurfaceOf(surface);
  if (widget == nullptr) return {};
  DrawingSurface& target = widget->Surface();
  const QFont font = TextFont(widget->DrawingFont());
  const QFontMetrics metrics(font);
  // Text is split into lines only at carriage returns. Each line is drawn one font height below
  // the last, with its baseline at the ascent.
  const QStringList lines = gui::ToQt(text).split(QLatin1Char('\r'));
  int widest = 0;
  {
    QPainter painter(&target.Image());
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(ToQColor(colour));
    for (int i = 0; i < lines.size(); ++i) {
      painter.drawText(QPoint(at.x, at.y + i * metrics.height() + metrics.ascent()), lines[i]);
      widest = std::max(widest, metrics.horizontalAdvance(lines[i]));
    }
  }
  const Rect size{at.x, at.y, widest, static_cast<int>(lines.size()) * metrics.height()};
  target.Changed(ToQRect(size));
  return size;
}

void QtDrawingBackend::PaintPicture(ControlHandle surface, const PixelImage& picture, Rect to) {
  SurfaceWidget* widget = SurfaceOf(surface);
  if (widget == nullptr) return;
  DrawingSurface& target = widget->Surface();
  target.Changed(ToQRect(PaintScaled(target.View(), picture, to)));
}

Pixel QtDrawingBackend::Background(ControlHandle surface) {
  SurfaceWidget* widget = SurfaceOf(surface);
  // Without a surface, the background is opaque white and the fill colour is opaque black.
  return widget != nullptr ? widget->Surface().Background().rgb() : 0xFFFFFFFFu;
}

Pixel QtDrawingBackend::FillColour(ControlHandle surface) {
  SurfaceWidget* widget = SurfaceOf(surface);
  return widget != nullptr ? widget->Surface().FillColour().rgb() : 0xFF000000u;
}

void QtDrawingBackend::Clear(ControlHandle surface) {
  if (SurfaceWidget* widget = SurfaceOf(surface)) widget->Surface().Clear();
}

std::optional<PixelImage> QtDrawingBackend::PictureOf(ControlHandle object) {
  QWidget* widget = WidgetOf(object);
  if (auto* surface = dynamic_cast<SurfaceWidget*>(widget)) {
    DrawingSurface& drawn = surface->Surface();
    // Sources are checked in order: a surface gives its inner drawing area, a picture widget its
    // picture, and a button its icon at the icon size. Anything else gives no picture.
    return FromQImage(drawn.Image().copy(drawn.Inner()));
  }
  if (auto* shown = dynamic_cast<PictureWidget*>(widget)) {
    const QImage picture = shown->Picture();
    if (!picture.isNull()) return FromQImage(picture);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget); button != nullptr && !button->icon().isNull()) {
    return FromQImage(button->icon().pixmap(button->iconSize()).toImage());
  }
  return std::nullopt;
}

void QtDrawingBackend::SetPicture(ControlHandle object, const PixelImage& picture) {
  QWidget* widget = WidgetOf(object);
  const QImage image = ToQImage(picture);
  if (auto* surface = dynamic_cast<SurfaceWidget*>(widget)) {
    // A picture box whose size follows its picture takes the picture's size first, so all of it is kept.
    if (!widget->isWindow() && !image.isNull() &&
        controls_.GetAttribute(object, gui::Attribute::kAutoSize).value_or(0) != 0) {
      widget->resize(image.size());
    }
    surface->Surface().ShowPicture(image);
  } else if (auto* shown = dynamic_cast<PictureWidget*>(widget)) {
    shown->ShowPicture(image);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // A null image clears the button's icon.
    button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    if (!image.isNull()) button->setIconSize(image.size());
  }
}

ReadOutcome QtDrawingBackend::ReadPicture(const std::string& file, PixelImage& picture, Text& problem) {
  const QString path = QString::fromStdString(file);
  const QFileInfo info(path);
  if (!info.exists()) return ReadOutcome::kNotFound;
  QImageReader reader(path);
  const QSize size = reader.size();
  // The size is checked from the file header before decoding, so an oversized picture is refused
  // without being read. If the size is unknown, this check is skipped and the file is read anyway.
  if (size.isValid() && !SizeAllowed(size.width(), size.height())) {
    problem = u"画像が大きすぎます (" + gui::FromQt(QString::number(size.width())) + u"×" +
              gui::FromQt(QString::number(size.height())) + u")";
    return ReadOutcome::kUnreadable;
  }
  const QImage image = reader.read();
  if (image.isNull()) {
    problem = gui::FromQt(reader.errorString());
    return ReadOutcome::kUnreadable;
  }
  picture = FromQImage(image);
  return ReadOutcome::kRead;
}

bool QtDrawingBackend::ReadIcon(const std::string& file, int index, int size, PixelImage& picture) {
  // An icon file holds one icon in several sizes; the one nearest to the size asked for is taken.
  if (index != 0) return false;
  QImageReader reader(QString::fromStdString(file), "ico");
  QImage best;
  // Because imageCount may be 0, at least one read is tried. On a tie the earlier image is kept:
  // asking for 40 among 16, 32 and 48 gives 32, since 48 is not strictly nearer.
  const int count = std::max(reader.imageCount(), 1);
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.isNull()) continue;
    if (best.isNull() || std::abs(image.width() - size) < std::abs(best.width() - size)) best = image;
  }
  if (best.isNull()) return false;
  picture = FromQImage(best);
  return true;
}

bool QtDrawingBackend::EncodePicture(const PixelImage& picture, const SaveOptions& options, std::string& bytes,
                                     Text& problem) {
  QImage image = ToQImage(picture);
  const char* format = options.format == PictureFormat::kPng ? "png"
                       : options.format == PictureFormat::kJpeg ? "jpeg"
                                                                : "bmp";
  // JPEG and BMP are always written as RGB32, and a picture with transparency is first painted
  // onto white.
  if (options.format != PictureFormat::kPng && image.hasAlphaChannel()) {
    // Formats without transparency get the picture over white.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = std::move(flat);
  } else if (options.format != PictureFormat::kPng) {
    image = image.convertToFormat(QImage::Format_RGB32);
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (options.format == PictureFormat::kJpeg) {
    // Quality and progressive scan are set only for JPEG.
    writer.setQuality(options.quality);
    writer.setProgressiveScanWrite(options.progressive);
  }
  if (!writer.write(image)) {
    problem = gui::FromQt(writer.errorString());
    return false;
  }
  bytes.assign(encoded.constData(), static_cast<size_t>(encoded.size()));
  return true;
}

std::optional<PixelImage> QtDrawingBackend::ScreenPicture() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // The offscreen platform has no real screen to grab, so no picture is returned there.
  if (screen == nullptr || Offscreen()) return std::nullopt;
  const QPixmap grabbed = screen->grabWindow(0);
  if (grabbed.isNull()) return std::nullopt;
  return FromQImage(grabbed.toImage());
}

std::optional<PixelImage> QtDrawingBackend::WindowPicture(ControlHandle window) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return std::nullopt;
  // With its frame where the screen can be read; the window's own contents otherwise.
  if (QScreen* screen = widget->screen(); screen != nullptr && !Offscreen()) {
    const QRect frame = widget->frameGeometry();
    const QPixmap grabbed = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!grabbed.isNull()) return FromQImage(grabbed.toImage());
  }
  return FromQImage(widget->grab().toImage());
}

std::optional<PixelImage> QtDrawingBackend::ClipboardPicture() {
  const QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) return std::nullopt;
  return FromQImage(image);
}

void QtDrawingBackend::SetClipboardPicture(const PixelImage& picture) {
  QGuiApplication::clipboard()->setImage(ToQImage(picture));
}

void QtDrawingBackend::SetWindowShape(ControlHandle window, const std::vector<Rect>& area) {
  QWidget* widget = WidgetOf(window);
  if (widget == nullptr) return;
  if (area.empty()) {
    widget->clearMask();
    return;
  }
  QRegion region;
  for (const Rect& run : area) region += ToQRect(run);
  widget->setMask(region);
}

void QtDrawingBackend::SetDrawingLock(bool locked) { DrawingSurface::SetLocked(locked); }

bool QtDrawingBackend::SetScreenCursor(int shape, const std::string& file) {
  QCursor cursor;
  // Shape 99 loads a cursor picture from `file`, and 1 to 15 pick from kShapes. Any other shape
  // removes this backend's override cursor, and in that case the result is true only for 0.
  if (shape == 99) {
    const QPixmap picture(QString::fromStdString(file));
    if (picture.isNull()) return false;
    cursor = QCursor(picture);
  } else if (shape > 0 && shape < static_cast<int>(std::size(kShapes))) {
    cursor = QCursor(kShapes[shape]);
  } else {
    if (cursorOverridden_) QGuiApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
    return shape == 0;
  }
  // Qt stacks override cursors. The flag keeps this backend to one pushed cursor, which is changed
  // in place on later calls instead of stacking another.
  if (cursorOverridden_) {
    QGuiApplication::changeOverrideCursor(cursor);
  } else {
    QGuiApplication::setOverrideCursor(cursor);
    cursorOverridden_ = true;
  }
  return true;
}

}  // namespace rvk::media
