// The runtime's own icon: every window's and the tray icon's until a program sets another.
#pragma once

#include <QIcon>

namespace rvk::gui {

// Drawn, not loaded, so the module needs no picture files beside it.
QIcon RuntimeIcon();

}  // namespace rvk::gui
