// A program's window: a top-level widget whose client area is a drawing surface, painted under its controls.
// Its font is the font text is drawn in; the controls keep their own.
#pragma once

#include <QWidget>

#include "gui/qt/qt_control_widget.h"
#include "media/qt/qt_surface.h"

namespace rvk::gui {

class HostWindow final : public QWidget, public ControlWidget, public media::SurfaceWidget {
 public:
  HostWindow();
  QWidget* Self() override { return this; }
  media::DrawingSurface& Surface() override { return surface_; }
  QFont DrawingFont() const override { return drawingFont_; }
  bool TakeBackground(const QColor& colour) override;
  std::optional<int> GetAttribute(Attribute attribute) const override;
  bool SetAttribute(Attribute attribute, int value) override;
  std::optional<Text> GetTextAttribute(TextAttribute attribute) const override;
  bool SetTextAttribute(TextAttribute attribute, const Text& value) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  media::DrawingSurface surface_;
  QFont drawingFont_;
};

}  // namespace rvk::gui
