// Window state, opacity, icon and the parts of a window's frame on Qt.
//
// Qt honours the caption-button hints only with Qt::CustomizeWindowHint, so the first change spells out the
// buttons the window had so far and then switches one; reading without that hint reports those defaults.
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "gui/qt/qt_control_widget.h"
#include "gui/qt/qt_controls.h"
#include "gui/qt/runtime_icon.h"

namespace rvk::gui {
namespace {

// The taskbar button has no Qt flag; the value is kept on the window for reading back.
constexpr const char* kTaskbarButtonProperty = "rvkTaskbarButton";

QWidget* TopLevel(QWidget* widget) { return widget != nullptr && widget->isWindow() ? widget : nullptr; }

// The buttons a window shows without customised hints: an ordinary window all of them, a tool window only close.
Qt::WindowFlags SpelledOut(Qt::WindowFlags flags) {
  if (flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::FramelessWindowHint)) return flags;
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((flags & Qt::WindowType_Mask) == Qt::Window) flags |= Qt::WindowMinMaxButtonsHint;
  return flags;
}

Qt::WindowType HintOf(WindowFrameFlag flag) {
  switch (flag) {
    case WindowFrameFlag::kMinimiseButton: return Qt::WindowMinimizeButtonHint;
    case WindowFrameFlag::kMaximiseButton: return Qt::WindowMaximizeButtonHint;
    default: return Qt::WindowSystemMenuHint;
  }
}

}  // namespace

void QtControlBackend::SetWindowState(ControlHandle handle, int state) {
  QWidget* window = TopLevel(WidgetOf(handle));
  if (window == nullptr) return;
  Qt::WindowStates states = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == 1) states |= Qt::WindowMinimized;
  if (state == 2) states |= Qt::WindowMaximized;
  window->setWindowState(states);
}

int QtControlBackend::WindowState(ControlHandle handle) {
  QWidget* window = TopLevel(WidgetOf(handle));
  if (window == nullptr) return 0;
  if (window->isMinimized()) return 1;
  return window->isMaximized() ? 2 : 0;
}

void QtControlBackend::SetOpacity(ControlHandle handle, int alpha) {
  if (QWidget* window = TopLevel(WidgetOf(handle))) window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

int QtControlBackend::Opacity(ControlHandle handle) {
  QWidget* window = TopLevel(WidgetOf(handle));
  return window != nullptr ? static_cast<int>(std::lround(window->windowOpacity() * 255)) : 255;
}

bool QtControlBackend::SetWindowIcon(ControlHandle handle, const Text& file, int index) {
  QWidget* window = TopLevel(WidgetOf(handle));
  if (window == nullptr) return false;
  if (file.empty()) {
    window->setWindowIcon(QIcon());
    return true;
  }
  // Numbered icons live inside executables and libraries, which hold no picture Qt reads; a picture or icon
  // file holds icon 0 only.
  if (index != 0) return false;
  const QIcon icon = ReadIconFile(ToQt(file));
  if (icon.isNull()) return false;
  window->setWindowIcon(icon);
  return true;
}

void QtControlBackend::SetFrameFlag(ControlHandle handle, WindowFrameFlag flag, bool on) {
  QWidget* window = TopLevel(WidgetOf(handle));
  if (window == nullptr) return;
  if (flag == WindowFrameFlag::kTaskbarButton) {
    window->setProperty(kTaskbarButtonProperty, on);
    return;
  }
  Qt::WindowFlags flags = SpelledOut(window->windowFlags());
  flags.setFlag(HintOf(flag), on);
  // Qt shows caption buttons only with a system menu (it adds the menu back to any of them): without the menu the
  // buttons go too, and the menu brings back the close button.
  if (flag == WindowFrameFlag::kSystemMenu) {
    flags.setFlag(Qt::WindowCloseButtonHint, on);
    if (!on) flags &= ~Qt::WindowMinMaxButtonsHint;
  }
  if (flags == window->windowFlags()) return;
  // Changing a window's flags hides it; a window that was on the screen comes back.
  const bool visible = window->isVisible();
  window->setWindowFlags(flags);
  if (visible) window->show();
}

bool QtControlBackend::FrameFlag(ControlHandle handle, WindowFrameFlag flag) {
  QWidget* window = TopLevel(WidgetOf(handle));
  if (window == nullptr) return false;
  if (flag == WindowFrameFlag::kTaskbarButton) return window->property(kTaskbarButtonProperty).toBool();
  return SpelledOut(window->windowFlags()).testFlag(HintOf(flag));
}

bool QtControlBackend::UserCanMove(ControlHandle handle) {
  QWidget* window = TopLevel(WidgetOf(handle));
  if (window == nullptr) return false;
  // Without a title bar there is nothing to drag; a maximised or full-screen window fills its place.
  return !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
         !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

}  // namespace rvk::gui
