/*
 * Paints the runtime's turtle icon on a 32-unit grid, builds it once at four pixel sizes and
 * returns that one QIcon; separately, loads every image a picture or icon file holds into a single
 * QIcon.
 */
#include "gui/qt/runtime_icon.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace rvk::gui {
namespace {

// A turtle seen from above, head up, on a transparent ground.
QPixmap Turtle(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // Scaling lets the shapes below be written once on a 32 by 32 grid; at size 16 one unit is half
  // a pixel.
  painter.scale(size / 32.0, size / 32.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3A, 0x7D, 0x2C));  // head and legs
  painter.drawEllipse(QRectF(13, 2, 6, 7));
  for (const QRectF& leg : {QRectF(6, 9, 5, 5), QRectF(21, 9, 5, 5), QRectF(6, 21, 5, 5), QRectF(21, 21, 5, 5)}) {
    painter.drawEllipse(leg);
  }
  painter.setBrush(QColor(0x8B, 0x5A, 0x2B));  // shell
  painter.drawEllipse(QRectF(8, 8, 16, 19));
  painter.setBrush(QColor(0xC8, 0x9B, 0x5E));
  painter.drawEllipse(QRectF(12, 12, 8, 11));
  return pixmap;
}

}  // namespace

QIcon RuntimeIcon() {
  static const QIcon icon = [] {
    QIcon made;
    for (int size : {16, 24, 32, 48}) made.addPixmap(Turtle(size));
    return made;
  }();
  return icon;
}

QIcon ReadIconFile(const QString& path) {
  QImageReader reader(path);
  QIcon icon;
  // A reader that reports no count, or an error, still gets one read.
  const int count = std::max(1, reader.imageCount());
  for (int i = 0; i < count; ++i) {
    // The first image is read where the reader starts, and later ones need a jump. A failed jump
    // or read stops the loop and keeps what was read, so the icon is null only when the first read
    // fails.
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.isNull()) break;
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace rvk::gui
