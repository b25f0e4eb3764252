/*
 * Provides a top-level window that starts white and keeps a font for drawn text apart from its own
 * widget font. Font attributes are read from and written to drawingFont_, and every other
 * attribute is passed to surface_. Background changes update the palette and the surface together.
 * Resizes reach surface_ through Grow before QWidget's own handler runs. Painting asks the surface
 * to draw the damaged rectangle.
 */
#include "gui/qt/qt_host_window.h"

#include <QPaintEvent>
#include <QPainter>

namespace rvk::gui {

HostWindow::HostWindow() : QWidget(nullptr, Qt::Window), surface_(*this, Qt::white), drawingFont_(font()) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
}

bool HostWindow::TakeBackground(const QColor& colour) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, colour);
  setPalette(palette);
  surface_.SetBackground(colour);
  // Always succeeds.
  return true;
}

std::optional<int> HostWindow::GetAttribute(Attribute attribute) const {
  switch (attribute) {
    // The size is in hundredths of a point, rounded. Example: 10.5 points gives 1050.
    case Attribute::kFontSize: return static_cast<int>(drawingFont_.pointSizeF() * 100 + 0.5);
    case Attribute::kBold: return drawingFont_.bold();
    case Attribute::kItalic: return drawingFont_.italic();
    case Attribute::kUnderline: return drawingFont_.underline();
    case Attribute::kStrikeOut: return drawingFont_.strikeOut();
    default: return surface_.GetAttribute(attribute);
  }
}

bool HostWindow::SetAttribute(Attribute attribute, int value) {
  switch (attribute) {
    case Attribute::kFontSize:
      // Example: 1250 gives 12.5 points. Zero or a negative value leaves the font unchanged but
      // still returns true.
      if (value > 0) drawingFont_.setPointSizeF(value / 100.0);  // a size the font cannot take leaves it
      return true;
    case Attribute::kBold: drawingFont_.setBold(value != 0); return true;
    case Attribute::kItalic: drawingFont_.setItalic(value != 0); return true;
    case Attribute::kUnderline: drawingFont_.setUnderline(value != 0); return true;
    case Attribute::kStrikeOut: drawingFont_.setStrikeOut(value != 0); return true;
    default: return surface_.SetAttribute(attribute, value);
  }
}

std::optional<Text> HostWindow::GetTextAttribute(TextAttribute attribute) const {
  if (attribute == TextAttribute::kFontName) return FromQt(drawingFont_.family());
  return std::nullopt;
}

bool HostWindow::SetTextAttribute(TextAttribute attribute, const Text& value) {
  // Any other text attribute is refused. Reading one gives nullopt.
  if (attribute != TextAttribute::kFontName) return false;
  drawingFont_.setFamily(ToQt(value));
  return true;
}

void HostWindow::resizeEvent(QResizeEvent* event) {
  surface_.Grow();
  QWidget::resizeEvent(event);
}

void HostWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  surface_.Paint(painter, event->rect());
}

}  // namespace rvk::gui
