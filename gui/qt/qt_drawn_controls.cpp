// Picture boxes (a drawing surface with a backing image), images, shapes and lines: widgets that paint
// themselves.
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "gui/core/colour.h"
#include "gui/qt/qt_control_parts.h"
#include "media/qt/qt_surface.h"

namespace rvk::gui {
namespace {

QColor ToColour(int value) {
  const auto colour = static_cast<ColourValue>(value);
  return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}
int FromColour(const QColor& colour) {
  return static_cast<int>(MakeColour(colour.red(), colour.green(), colour.blue()));
}

// The language's line styles: 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 solid inside.
Qt::PenStyle PenStyleOf(int style) {
  switch (style) {
    case 0: return Qt::NoPen;
    case 2: return Qt::DashLine;
    case 3: return Qt::DotLine;
    case 4: return Qt::DashDotLine;
    case 5: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// A drawing surface: what is drawn goes into the backing image, which survives repaints and grows with the box.
class PictureBox final : public QWidget, public ControlWidget, public media::SurfaceWidget {
 public:
  explicit PictureBox(QWidget* parent) : QWidget(parent), surface_(*this, Qt::white) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
  }
  QWidget* Self() override { return this; }
  media::DrawingSurface& Surface() override { return surface_; }
  QFont DrawingFont() const override { return font(); }
  bool ConsumesMouse() const override { return true; }
  bool TakeBackground(const QColor& colour) override {
    // A new background clears the picture, as a fresh surface of that colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
    surface_.SetBackground(colour);
    return true;
  }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    switch (attribute) {
      case Attribute::kAutoSize: return autoSize_;
      case Attribute::kBorder: return border_;
      default: return surface_.GetAttribute(attribute);
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    switch (attribute) {
      // Values outside a setting's range leave it as it was.
      case Attribute::kAutoSize: autoSize_ = value != 0; return true;
      case Attribute::kBorder:
        if (value == 0 || value == 1) border_ = value;
        update();
        return true;
      default: return surface_.SetAttribute(attribute, value);
    }
  }

 protected:
  void resizeEvent(QResizeEvent*) override { surface_.Grow(); }
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    surface_.Paint(painter, event->rect());
    if (border_ != 0) {
      painter.setPen(QColor(Qt::black));
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
  }

 private:
  media::DrawingSurface surface_;
  bool autoSize_ = true;  // the design: the size follows the picture
  int border_ = 0;
};

// Shows a picture, stretched to its size when asked; without one it is transparent. Turtles are image objects too.
class ImageBox final : public QWidget, public ControlWidget, public media::PictureWidget {
 public:
  explicit ImageBox(QWidget* parent) : QWidget(parent) {}
  QWidget* Self() override { return this; }
  bool ConsumesMouse() const override { return true; }
  QImage Picture() const override { return picture_; }
  void ShowPicture(const QImage& picture) override {
    picture_ = picture;
    // Without stretching, the image takes the picture's size.
    if (!stretch_ && !picture_.isNull()) resize(picture_.size());
    update();
  }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    if (attribute == Attribute::kStretch) return stretch_;
    return std::nullopt;
  }
  bool SetAttribute(Attribute attribute, int value) override {
    if (attribute != Attribute::kStretch) return false;
    stretch_ = value != 0;
    update();
    return true;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) return;
    QPainter painter(this);
    if (stretch_) {
      painter.drawImage(rect(), picture_);
    } else {
      painter.drawImage(0, 0, picture_);
    }
  }

 private:
  QImage picture_;
  bool stretch_ = false;
};

class ShapeControl final : public QWidget, public ControlWidget {
 public:
  explicit ShapeControl(QWidget* parent) : QWidget(parent) {}
  QWidget* Self() override { return this; }
  bool ConsumesMouse() const override { return true; }
  bool TakeBackground(const QColor& colour) override {
    background_ = colour;
    update();
    return true;
  }
  QPalette::ColorRole ColourRole(gui::ColourRole role) const override {
    return role == gui::ColourRole::kForeground ? QPalette::WindowText : QPalette::Window;
  }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    switch (attribute) {
      case Attribute::kShape: return shape_;
      case Attribute::kBorderWidth: return borderWidth_;
      case Attribute::kBorderColour: return FromColour(borderColour_);
      case Attribute::kBorderStyle: return borderStyle_;
      case Attribute::kFillColour: return fill_ ? FromColour(*fill_) : 0;
      default: return std::nullopt;
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    switch (attribute) {
      case Attribute::kShape:
        if (value < 0 || value > 5) return true;
        shape_ = value;
        break;
      case Attribute::kBorderWidth: borderWidth_ = std::clamp(value, 1, 8192); break;
      case Attribute::kBorderColour: borderColour_ = ToColour(value); break;
      case Attribute::kBorderStyle:
        if (value < 0 || value > 6) return true;
        borderStyle_ = value;
        break;
      case Attribute::kFillColour: fill_ = ToColour(value); break;  // a fill colour makes the fill solid
      default: return false;
    }
    update();
    return true;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The pen stays inside the box: the outline is drawn on a rectangle shrunk by half its width.
    const qreal half = borderWidth_ / 2.0;
    QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    if (shape_ == 1 || shape_ == 3 || shape_ == 5) {
      const qreal side = std::min(box.width(), box.height());
      box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    QPainterPath path;
    const qreal corner = std::min(box.width(), box.height()) / 4;
    switch (shape_) {
      case 2:
      case 3: path.addEllipse(box); break;
      case 4:
      case 5: path.addRoundedRect(box, corner, corner); break;
      default: path.addRect(box); break;
    }
    if (background_) painter.fillPath(path, *background_);
    if (fill_) painter.fillPath(path, *fill_);
    QPen pen(borderColour_, borderWidth_, PenStyleOf(borderStyle_));
    painter.strokePath(path, pen);
  }

 private:
  int shape_ = 0;
  int borderWidth_ = 1;
  QColor borderColour_ = Qt::black;
  int borderStyle_ = 1;
  std::optional<QColor> fill_;        // transparent until a fill colour is set
  std::optional<QColor> background_;  // transparent until a background is set
};

// A line from the top left to the bottom right of its place; the widget is wider by the pen so that a
// vertical or horizontal line can be seen.
class LineControl final : public QWidget, public ControlWidget {
 public:
  explicit LineControl(QWidget* parent) : QWidget(parent) {}
  QWidget* Self() override { return this; }
  bool ConsumesMouse() const override { return true; }
  void SetPlace(const QRect& place) override {
    place_ = place;
    setGeometry(place.adjusted(-kPad, -kPad, kPad, kPad));
  }
  QRect Place() const override { return place_; }

 protected:
  void moveEvent(QMoveEvent*) override { place_.moveTopLeft(pos() + QPoint(kPad, kPad)); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawLine(QPoint(kPad, kPad), QPoint(kPad + place_.width(), kPad + place_.height()));
  }

 private:
  static constexpr int kPad = 1;
  QRect place_;
};

}  // namespace

QWidget* MakeDrawnControl(ControlType type, QWidget* parent, const EventRaiser&) {
  switch (type) {
    case ControlType::kPicture: return new PictureBox(parent);
    case ControlType::kImage:
    case ControlType::kTurtle: return new ImageBox(parent);
    case ControlType::kShape: return new ShapeControl(parent);
    case ControlType::kLine: return new LineControl(parent);
    default: return nullptr;
  }
}

}  // namespace rvk::gui
