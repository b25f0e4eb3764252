// The runtime's own icon (every window's and the tray icon's until a program sets another) and icons read from
// files.
#pragma once

#include <QIcon>

namespace rvk::gui {

// Drawn, not loaded, so the module needs no picture files beside it.
QIcon RuntimeIcon();

// Every picture of a picture or icon file (an .ico holds one icon in several sizes); null when none reads.
QIcon ReadIconFile(const QString& path);

}  // namespace rvk::gui
