// Window kinds, topmost windows and modal windows on Qt.
//
// Changing a window's flags hides it (Qt re-creates the native window), so a window that was on the screen is
// shown again at once.
#include <QWidget>

#include "gui/qt/qt_controls.h"

namespace rvk::gui {
namespace {

constexpr const char* kFixedSizeProperty = "rvkFixedSize";

// The flags of each kind; the caption buttons follow the kind's system menu (no maximise on fixed windows, neither
// minimise nor maximise on tool windows).
Qt::WindowFlags FlagsOf(int style) {
  constexpr Qt::WindowFlags kCustom = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  switch (style) {
    case 1: return Qt::Window | kCustom | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    case 2:
    case 5: return Qt::Window | Qt::FramelessWindowHint;
    case 3:
    case 4: return Qt::Tool | kCustom | Qt::WindowCloseButtonHint;
    default: return Qt::Window;
  }
}

bool IsFixedSize(int style) { return style == 1 || style == 4; }

// Sets flags, keeping what the other calls set, and brings a shown window back.
void ChangeFlags(QWidget* window, Qt::WindowFlags flags) {
  if (window->windowFlags() == flags) return;
  const bool visible = window->isVisible();
  window->setWindowFlags(flags);
  if (visible) window->show();
}

}  // namespace

void QtControlBackend::ResizeWindow(QWidget* window, int width, int height) {
  // A fixed window keeps the user from resizing it, not the program.
  if (window->property(kFixedSizeProperty).toBool()) {
    window->setFixedSize(width, height);
  } else {
    window->resize(width, height);
  }
}

void QtControlBackend::SetWindowStyle(ControlHandle handle, int style) {
  QWidget* window = WidgetOf(handle);
  if (window == nullptr || !window->isWindow()) return;
  const bool fixed = IsFixedSize(style);
  window->setProperty(kFixedSizeProperty, fixed);
  if (fixed) {
    window->setFixedSize(window->size());
  } else {
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  ChangeFlags(window, FlagsOf(style) | (window->windowFlags() & Qt::WindowStaysOnTopHint));
  if (style == 5) {
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
  } else {
    window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
  }
}

void QtControlBackend::SetStaysOnTop(ControlHandle handle, bool onTop) {
  QWidget* window = WidgetOf(handle);
  if (window == nullptr || !window->isWindow()) return;
  Qt::WindowFlags flags = window->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  ChangeFlags(window, flags);
}

void QtControlBackend::SetModal(ControlHandle handle, bool modal) {
  QWidget* window = WidgetOf(handle);
  if (window == nullptr || !window->isWindow()) return;
  const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (window->windowModality() == wanted) return;
  // Modality takes effect when a window is shown.
  const bool visible = window->isVisible();
  if (visible) window->hide();
  window->setWindowModality(wanted);
  if (visible) window->show();
}

}  // namespace rvk::gui
