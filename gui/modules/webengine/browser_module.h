// The web browser control lives in a module of its own (librvkbrowser.so, on Qt WebEngine), which the Qt module
// opens the first time a program makes a browser: programs without one never load the web engine.
#pragma once

#include "gui/qt/qt_control_widget.h"

namespace rvk::gui {

inline constexpr char kBrowserModuleFileName[] = "librvkbrowser.so";
inline constexpr char kBrowserModuleEntryName[] = "rvk_browser_make";

// Makes a browser (a QWidget that is also a ControlWidget), hidden, as a child of `parent`.
using BrowserModuleEntry = QWidget* (*)(QWidget* parent, const EventRaiser& raise);

}  // namespace rvk::gui
