#include "media/printing/grid_printing.h"

#include <cmath>

#include "lang/engine/numbers.h"

namespace rvk::media {

namespace {

constexpr gui::ColourValue kWhite = 0xFFFFFF;

}  // namespace

CellTextOffset PlaceCellText(int alignment, bool numeric, double widthMm, double heightMm, double textWidthMm,
                             double textHeightMm) {
  // The standard alignment puts numbers on the right and everything else on the left, centred in height.
  if (alignment < 0 || alignment > 8) alignment = numeric ? 7 : 1;
  CellTextOffset offset;
  const int across = alignment / 3, down = alignment % 3;
  if (across == 1) offset.x = (widthMm - textWidthMm) / 2;
  if (across == 2) offset.x = widthMm - textWidthMm;
  if (down == 1) offset.y = (heightMm - textHeightMm) / 2;
  if (down == 2) offset.y = heightMm - textHeightMm;
  offset.x = std::round(offset.x);
  offset.y = std::round(offset.y);
  return offset;
}

bool PrintGrid(PrintBackend& printer, gui::ControlHandle control, const std::array<int, 4>& margins,
               gui::ColourValue lineColour, Text& error) {
  PrintGridShape shape;
  if (!printer.ReadGridShape(control, shape)) {
    error = u"the grid is gone";
    return false;
  }
  const double left = margins[0], top = margins[1], bottom = margins[3];
  double y = top;
  PrintGridCell cell;
  // Row 0 and column 0 are the fixed headers: they stay on the screen.
  for (int row = 1; row < shape.rows; ++row) {
    const double height = std::round(shape.rowHeightsMm[static_cast<size_t>(row)]);
    // A row taller than the page still goes on a page of its own rather than on none.
    if (y > top && y + height > printer.PageHeightMm() - bottom) {
      if (!printer.NewPage(error)) return false;
      y = top;
    }
    double x = left;
    for (int column = 1; column < shape.columns; ++column) {
      const double width = std::round(shape.columnWidthsMm[static_cast<size_t>(column)]);
      printer.ReadGridCell(control, row, column, cell);
      if (!printer.FillBox(x, y, width, height, cell.background != 0 ? cell.background : kWhite, error)) {
        return false;
      }
      if (!cell.text.empty()) {
        const CellTextOffset offset =
            PlaceCellText(cell.alignment, engine::IsNumericText(cell.text), width, height,
                          printer.TextWidthMm(cell.text, cell.font), printer.LineHeightMm(cell.font));
        if (!printer.DrawText(x + offset.x, y + offset.y, cell.text, cell.font, error)) return false;
      }
      if (!printer.DrawBox(x, y, width, height, lineColour, error)) return false;
      x += width;
    }
    y += height;
  }
  return printer.EndDocument(error);
}

}  // namespace rvk::media
