// A grid on paper: its cells without the fixed header row and column, row under row from the top margin, a new
// page where the next row would cross the bottom margin.
#pragma once

#include <array>

#include "media/printing/print_backend.h"

namespace rvk::media {

// Where a cell's text goes inside its box, in whole millimetres from the box's top-left corner.
struct CellTextOffset {
  double x = 0, y = 0;
};
CellTextOffset PlaceCellText(int alignment, bool numeric, double widthMm, double heightMm, double textWidthMm,
                             double textHeightMm);

// Prints the grid `control` on the open document (opening one) and ends it. False when the control is not a
// grid or the printer fails (`error` set).
bool PrintGrid(PrintBackend& printer, gui::ControlHandle control, const std::array<int, 4>& margins,
               gui::ColourValue lineColour, Text& error);

}  // namespace rvk::media
