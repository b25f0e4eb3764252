// What 印刷 and the printer object need of a printing system: the printers, the current printer's settings, and
// a document to draw texts, boxes and window images on, in millimetres from the page's top-left corner. The Qt
// module implements it on QPrinter (gui/qt/print/), opened on the first print; a PDF printer is always there.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/core/colour.h"
#include "gui/core/control_backend.h"
#include "lang/text/text.h"
#include "media/pixels.h"

namespace rvk::media {

struct PrintFont {
  Text name;
  double points = 0;  // 0: the printer's default size
  bool bold = false, italic = false, underline = false, strikeOut = false;
  gui::ColourValue colour = 0;
};

// A grid as it goes on paper: its size, and each cell read on demand (a grid can be large).
struct PrintGridShape {
  int rows = 0, columns = 0;
  std::vector<double> rowHeightsMm, columnWidthsMm;
};
struct PrintGridCell {
  Text text;
  int alignment = 9;  // the grid's own numbers: 0 left top … 8 right bottom, 9 standard
  PrintFont font;
  gui::ColourValue background = 0;  // 0: none (paper white)
};

// The current printer's numbered settings, as the printer object reads and sets them.
enum class PrinterSetting { kOrientation, kPaperSize, kColourMode, kDuplex, kCopies, kQuality, kZoom };

class PrintBackend {
 public:
  virtual ~PrintBackend() = default;

  // Installed printers, by device name; the PDF printer is among them.
  virtual std::vector<Text> PrinterNames() = 0;
  // Makes printer `index` (from 0) the current one; a document still open is ended first.
  virtual bool SelectPrinter(int index) = 0;
  virtual Text PrinterName() = 0;
  virtual Text Port() = 0;
  virtual int Setting(PrinterSetting setting) = 0;
  virtual void SetSetting(PrinterSetting setting, int value) = 0;

  // Output goes to the current page of the open document; the first output opens one. False with `error` set
  // when the printer cannot take it.
  virtual bool NewPage(Text& error) = 0;
  virtual bool DrawText(double xMm, double yMm, const Text& text, const PrintFont& font, Text& error) = 0;
  virtual bool FillBox(double xMm, double yMm, double widthMm, double heightMm, gui::ColourValue colour,
                       Text& error) = 0;
  virtual bool DrawBox(double xMm, double yMm, double widthMm, double heightMm, gui::ColourValue colour,
                       Text& error) = 0;
  // The image a control or window shows, at (x, y); `fitPage` scales a large one down to the page.
  virtual bool DrawControl(gui::ControlHandle control, double xMm, double yMm, bool fitPage, Text& error) = 0;
  // A picture (a surface's persistent image) at its own size, 96 pixels an inch.
  virtual bool DrawPicture(const PixelImage& picture, double xMm, double yMm, Text& error) = 0;
  // The whole content of an extended text box inside the margins, on as many pages as it needs.
  virtual bool DrawRichText(gui::ControlHandle control, const double (&marginsMm)[4], Text& error) = 0;
  // The cells of a grid control; false when the control is not a grid.
  virtual bool ReadGridShape(gui::ControlHandle control, PrintGridShape& shape) = 0;
  virtual void ReadGridCell(gui::ControlHandle control, int row, int column, PrintGridCell& cell) = 0;
  virtual double TextWidthMm(const Text& text, const PrintFont& font) = 0;
  virtual double LineHeightMm(const PrintFont& font) = 0;
  virtual double PageWidthMm() = 0;
  virtual double PageHeightMm() = 0;
  // Sends the document to the printer; nothing happens when none is open.
  virtual bool EndDocument(Text& error) = 0;
  virtual bool DocumentOpen() = 0;
  // The page being drawn on, from 1; 0 with no document open.
  virtual int CurrentPage() = 0;
};

}  // namespace rvk::media

#include <functional>

namespace rvk::media {

// The process's printing system, loaded on first need by the provider the runtime installs (the Qt module, also
// in console mode, where it draws offscreen). Null with `failure` set when there is none.
using PrintingProvider = std::function<PrintBackend*(Text& failure)>;
void SetPrintingProvider(PrintingProvider provider);
PrintBackend* Printing(Text& failure);

// How the Qt module asks the print module for its backend: `widgetOf` gives the widget of a control handle.
class PrintWidgets {
 public:
  virtual ~PrintWidgets() = default;
  virtual void* WidgetOf(gui::ControlHandle control) = 0;  // a QWidget*, or null
};
using PrintModuleEntry = PrintBackend* (*)(PrintWidgets* widgets);
inline constexpr const char* kPrintModuleEntryName = "rvk_print_backend_open";
inline constexpr const char* kPrintModuleFileName = "librvkprint.so";

}  // namespace rvk::media

namespace rvk::media {
// The printing system when something has loaded it, else null (the end of a run ends its open document).
PrintBackend* PrintingIfLoaded();
}  // namespace rvk::media

namespace rvk::media {
// The native window of a control for a video to show in, from the GUI module when it is loaded; 0 otherwise.
using NativeWindowProvider = std::function<uint64_t(gui::ControlHandle control)>;
void SetNativeWindowProvider(NativeWindowProvider provider);
uint64_t NativeWindowOf(gui::ControlHandle control);
}  // namespace rvk::media
