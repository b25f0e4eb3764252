// The groups of control widgets; each makes the kinds it knows and gives null for the others.
#pragma once

#include "gui/qt/qt_control_widget.h"

namespace rvk::gui {

// Buttons, text boxes, labels.
QWidget* MakeTextControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// Check boxes, option buttons, scroll bars, frames.
QWidget* MakeValueControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// List boxes, combo boxes, folder lists, drive lists.
QWidget* MakeListControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// Picture boxes, images, shapes, lines.
QWidget* MakeDrawnControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// Status bars, progress bars, sliders, tab strips, toolbars.
QWidget* MakeBarControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// List views and tree views.
QWidget* MakeViewControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// Grids.
QWidget* MakeGridControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// Extended text boxes.
QWidget* MakeRichTextControl(ControlType type, QWidget* parent, const EventRaiser& raise);
// Web browsers, from the browser module; null when it cannot be opened.
QWidget* MakeBrowserControl(ControlType type, QWidget* parent, const EventRaiser& raise);

}  // namespace rvk::gui
