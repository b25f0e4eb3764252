// librvkprint.so: printing on QPrinter. The PDF printer is always there: RVKRUN_PRINTER=pdf:FILE makes it the
// current printer writing FILE; without CUPS printers it is the only one and writes rvkrun-print.pdf in the home
// folder.
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPrinterInfo>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "gui/qt/qt_grid_roles.h"
#include "media/printing/print_backend.h"

namespace rvk::media {
namespace {

// The name under which PrinterNames lists the built-in PDF printer, always last. IsPdf treats the
// current printer as the PDF printer exactly when its name equals this text.
constexpr char kPdfPrinterName[] = "PDF";

// Text holds UTF-16 units, so they are copied across with no re-encoding; the length is passed, so
// embedded null characters stay.
QString ToQt(const Text& text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

Text FromQt(const QString& text) { return Text(reinterpret_cast<const char16_t*>(text.utf16()), text.size()); }

// Example: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
QColor ToColour(gui::ColourValue colour) {
  // Colour values are &HBBGGRR.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// The reverse of ToColour: red goes in the low byte and blue in the third, and alpha is dropped,
// so QColor(0x99, 0x66, 0x33) gives 0x336699.
gui::ColourValue FromColour(const QColor& colour) {
  return static_cast<gui::ColourValue>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

// Screen pixels are 96 an inch.
double PixelsToMm(double pixels) { return pixels * 25.4 / 96.0; }

// The widget of a kind inside what the control system gives (the widget itself, or its frame).
template <typename Widget>
Widget* Find(QWidget* widget) {
  // A null widget, which WidgetOf gives for a control it cannot resolve, yields null without any
  // search.
  if (widget == nullptr) return nullptr;
  // The widget itself wins over any child of the same type.
  if (auto* found = qobject_cast<Widget*>(widget)) return found;
  // findChild searches all descendants by default, so a frame that wraps the control still finds
  // the control.
  return widget->findChild<Widget*>();
}

// Without HOME, the file goes to the current directory as ./rvkrun-print.pdf.
QString DefaultPdfFile() {
  const char* home = std::getenv("HOME");
  return QString::fromLocal8Bit(home ? home : ".") + QStringLiteral("/rvkrun-print.pdf");
}

// Paper size numbers as the printer object uses them, and Qt's sizes.
struct PaperRow {
  int number;
  QPageSize::PageSizeId size;
};
// Setting and SetSetting search this table in both directions. A Qt size missing from it reads
// back as 256, and a number missing from it leaves the paper as it is.
constexpr PaperRow kPapers[] = {{1, QPageSize::Letter}, {8, QPageSize::A3},  {9, QPageSize::A4},
                                {11, QPageSize::A5},    {12, QPageSize::B4}, {13, QPageSize::B5}};

// Holds one QPrinter at a time and opens a QPainter on it lazily: every drawing call goes through
// Begin, which starts a document on first use, and EndDocument closes it. page_ and drawn_ track
// the current page so that the first page is never doubled. Selecting a printer builds a fresh
// QPrinter, so the printer's settings start over, while zoom_ carries across.
class QtPrintBackend final : public PrintBackend {
 public:
  // Any RVKRUN_PRINTER value without the pdf: prefix, or no value at all, uses the system's
  // default printer. When the system has no default printer, the PDF printer is used instead.
  explicit QtPrintBackend(PrintWidgets* widgets) : widgets_(widgets) {
    const char* chosen = std::getenv("RVKRUN_PRINTER");
    const std::string choice = chosen ? chosen : "";
    // rfind starting at position 0 matches only at the start of the string, so this is a prefix
    // test.
    if (choice.rfind("pdf:", 0) == 0) {
      // With just "pdf:", pdfFile_ stays empty and PdfFile falls back to the file in the home
      // folder.
      pdfFile_ = QString::fromLocal8Bit(choice.substr(4).c_str());
      MakePrinter(QString::fromLatin1(kPdfPrinterName));
    } else {
      const QPrinterInfo system = QPrinterInfo::defaultPrinter();
      MakePrinter(system.isNull() ? QString::fromLatin1(kPdfPrinterName) : system.printerName());
    }
  }

  // Closes any open document so that its pages are written out; an error from closing has no
  // caller to go to and is dropped.
  ~QtPrintBackend() override {
    Text ignored;
    EndDocument(ignored);
  }

  // SelectPrinter's index counts in this order. With no system printers, the PDF printer is index
  // 0.
  std::vector<Text> PrinterNames() override {
    std::vector<Text> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(FromQt(name));
    names.push_back(FromQt(QString::fromLatin1(kPdfPrinterName)));
    return names;
  }

  bool SelectPrinter(int index) override {
    const std::vector<Text> names = PrinterNames();
    // An out-of-range index leaves both the printer and any open document as they are.
    if (index < 0 || index >= static_cast<int>(names.size())) return false;
    Text ignored;
    // The open document is ended before the printer it belongs to is replaced; an error from
    // ending it is not reported here.
    EndDocument(ignored);
    MakePrinter(ToQt(names[static_cast<size_t>(index)]));
    return true;
  }

  Text PrinterName() override { return FromQt(name_); }

  // For the PDF printer this gives the base file name; Begin numbers the later documents of the
  // run.
  Text Port() override { return IsPdf() ? FromQt(PdfFile()) : FromQt(QStringLiteral("CUPS:") + name_); }

  // Maps Qt's state to the printer object's numbers. Orientation is 1 for portrait and 2 for
  // landscape, colour is 1 for grey and 2 for colour, and duplex is 1 when off and 2 for either
  // duplex side. Quality is the resolution in dots per inch.
  int Setting(PrinterSetting setting) override {
    switch (setting) {
      case PrinterSetting::kOrientation:
        return printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
      case PrinterSetting::kPaperSize: {
        const QPageSize::PageSizeId id = printer_->pageLayout().pageSize().id();
        for (const PaperRow& row : kPapers) {
          if (row.size == id) return row.number;
        }
        return 256;  // a size of its own
      }
      case PrinterSetting::kColourMode: return printer_->colorMode() == QPrinter::Color ? 2 : 1;
      case PrinterSetting::kDuplex: return printer_->duplex() == QPrinter::DuplexNone ? 1 : 2;
      case PrinterSetting::kCopies: return printer_->copyCount();
      case PrinterSetting::kQuality: return printer_->resolution();
      case PrinterSetting::kZoom: return zoom_;
    }
    // Reached only for a value outside the enumeration.
    return 0;
  }

  // Any orientation other than 2 means portrait, any colour mode other than 1 means colour, and
  // any duplex value other than 2 or 3 means none.
  void SetSetting(PrinterSetting setting, int value) override {
    switch (setting) {
      case PrinterSetting::kOrientation:
        printer_->setPageOrientation(value == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        break;
      case PrinterSetting::kPaperSize:
        for (const PaperRow& row : kPapers) {
          if (row.number == value) printer_->setPageSize(QPageSize(row.size));
        }
        break;
      case PrinterSetting::kColourMode:
        printer_->setColorMode(value == 1 ? QPrinter::GrayScale : QPrinter::Color);
        break;
      case PrinterSetting::kDuplex:
        printer_->setDuplex(value == 2   ? QPrinter::DuplexLongSide
                            : value == 3 ? QPrinter::DuplexShortSide
                                         : QPrinter::DuplexNone);
        break;
      // Zero or negative copy counts become one.
      case PrinterSetting::kCopies: printer_->setCopyCount(value > 0 ? value : 1); break;
      case PrinterSetting::kQuality:
        // Resolution changes only while no document is open. Dots reads the resolution on every
        // call, so this keeps one scale for the whole of a document. Zero or less is ignored.
        if (value > 0 && !painter_) printer_->setResolution(value);
        break;
      // The zoom is applied as the painter's scale in Begin, so a change takes effect from the
      // next document. Zero or less resets it to 100.
      case PrinterSetting::kZoom: zoom_ = value > 0 ? value : 100; break;
    }
  }

  // While a document is open but nothing has been drawn yet, Begin simply returns true. So two
  // NewPage calls in a row give one page, not a blank one.
  bool NewPage(Text& error) override {
    // The first page of a document needs no new one.
    if (!painter_ || !drawn_) return Begin(error);
    // A failed newPage reports the file or printer and leaves page_ unchanged.
    if (!printer_->newPage()) return Fail(error);
    ++page_;
    return true;
  }

  bool DrawText(double xMm, double yMm, const Text& text, const PrintFont& font, Text& error) override {
    if (!Begin(error)) return false;
    painter_->setFont(ToFont(font));
    painter_->setPen(ToColour(font.colour));
    // The metrics are taken on the printer device, so the ascent is in the same dots as Dots.
    const QFontMetricsF metrics(painter_->font(), printer_.get());
    // y is the top of the text; adding the ascent reaches the baseline that QPainter draws on.
    painter_->drawText(QPointF(Dots(xMm), Dots(yMm) + metrics.ascent()), ToQt(text));
    drawn_ = true;
    return true;
  }

  bool FillBox(double xMm, double yMm, double widthMm, double heightMm, gui::ColourValue colour,
               Text& error) override {
    if (!Begin(error)) return false;
    painter_->fillRect(QRectF(Dots(xMm), Dots(yMm), Dots(widthMm), Dots(heightMm)), ToColour(colour));
    drawn_ = true;
    return true;
  }

  bool DrawBox(double xMm, double yMm, double widthMm, double heightMm, gui::ColourValue colour,
               Text& error) override {
    if (!Begin(error)) return false;
    // A pen width of 0 is Qt's cosmetic one-device-pixel line at any scale.
    painter_->setPen(QPen(ToColour(colour), 0));
    // NoBrush leaves the inside of the box unfilled.
    painter_->setBrush(Qt::NoBrush);
    painter_->drawRect(QRectF(Dots(xMm), Dots(yMm), Dots(widthMm), Dots(heightMm)));
    drawn_ = true;
    return true;
  }

  bool DrawControl(gui::ControlHandle control, double xMm, double yMm, bool fitPage, Text& error) override {
    QWidget* widget = WidgetOf(control);
    if (!widget) {
      error = u"the object is gone";
      return false;
    }
    // The grab is taken before Begin, so a control that is gone fails without opening a document.
    const QPixmap image = widget->grab();
    if (!Begin(error)) return false;
    // Screen pixels at 96 a inch.
    double width = image.width() * 25.4 / 96.0, height = image.height() * 25.4 / 96.0;
    if (fitPage) {
      const double room = PageWidthMm() - xMm, roomDown = PageHeightMm() - yMm;
      // The image shrinks, keeping its shape, to fit between (x, y) and the paper's bottom-right,
      // and never grows. Example: a 960x480 grab is 254x127 mm. At x=10 on a 210 mm page the room
      // is 200 mm, so the scale is about 0.787, giving about 200x100 mm.
      const double scale = std::min({1.0, room / width, roomDown / height});
      width *= scale;
      height *= scale;
    }
    painter_->drawPixmap(QRectF(Dots(xMm), Dots(yMm), Dots(width), Dots(height)), image, QRectF(image.rect()));
    drawn_ = true;
    return true;
  }

  bool DrawPicture(const PixelImage& picture, double xMm, double yMm, Text& error) override {
    // An empty picture draws nothing and opens no document.
    if (picture.Empty()) return true;
    if (!Begin(error)) return false;
    // The pixels are read in place as 32-bit ARGB rows of width*4 bytes with no padding.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                       static_cast<qsizetype>(picture.width) * 4, QImage::Format_ARGB32);
    // The picture is placed at the size it would have on screen at 96 pixels an inch.
    painter_->drawImage(QRectF(Dots(xMm), Dots(yMm), Dots(PixelsToMm(picture.width)),
                               Dots(PixelsToMm(picture.height))),
                        image);
    drawn_ = true;
    return true;
  }

  // marginsMm holds left, top, right and bottom. The document is laid out in slices the size of
  // the area inside the margins, and one slice is painted per page. The first slice uses the
  // current page only when nothing is drawn on it yet.
  bool DrawRichText(gui::ControlHandle control, const double (&marginsMm)[4], Text& error) override {
    auto* box = Find<QTextEdit>(WidgetOf(control));
    if (box == nullptr) {
      error = u"the object is gone";
      return false;
    }
    if (!Begin(error)) return false;
    // A copy laid out for the printer: the box's selection and wrapping width stay as they are.
    const std::unique_ptr<QTextDocument> copy(box->document()->clone());
    copy->documentLayout()->setPaintDevice(printer_.get());
    // At least 10 mm each way, so margins wider than the paper still leave an area to lay out.
    const double width = std::max(10.0, PageWidthMm() - marginsMm[0] - marginsMm[2]);
    const double height = std::max(10.0, PageHeightMm() - marginsMm[1] - marginsMm[3]);
    const QSizeF page(Dots(width), Dots(height));
    copy->setPageSize(page);
    for (int index = 0; index < copy->pageCount(); ++index) {
      if (index > 0 || drawn_) {
        if (!printer_->newPage()) return Fail(error);
        ++page_;
      }
      // save and restore undo the translation and clip, so later drawing uses paper coordinates
      // again.
      painter_->save();
      // Moving up by index slice heights brings slice index to the top margin, and the clip hides
      // the slices around it. Example: with 250 mm slices, index 1 shows document y from 250 to
      // 500 mm.
      painter_->translate(Dots(marginsMm[0]), Dots(marginsMm[1]) - index * page.height());
      QAbstractTextDocumentLayout::PaintContext context;
      context.clip = QRectF(0, index * page.height(), page.width(), page.height());
      // Text that has no colour of its own prints black, whatever the screen palette.
      context.palette.setColor(QPalette::Text, Qt::black);
      painter_->setClipRect(context.clip);
      copy->documentLayout()->draw(painter_.get(), context);
      painter_->restore();
      drawn_ = true;
    }
    return true;
  }

  // Sizes are converted from screen pixels at 96 an inch. When no table widget is found the result
  // is false and shape is left untouched.
  bool ReadGridShape(gui::ControlHandle control, PrintGridShape& shape) override {
    const QTableWidget* grid = Find<QTableWidget>(WidgetOf(control));
    if (grid == nullptr) return false;
    shape.rows = grid->rowCount();
    shape.columns = grid->columnCount();
    shape.rowHeightsMm.clear();
    shape.columnWidthsMm.clear();
    for (int row = 0; row < shape.rows; ++row) shape.rowHeightsMm.push_back(PixelsToMm(grid->rowHeight(row)));
    for (int column = 0; column < shape.columns; ++column) {
      shape.columnWidthsMm.push_back(PixelsToMm(grid->columnWidth(column)));
    }
    return true;
  }

  // The cell is reset first, so a missing grid yields a default cell. The font comes from the item
  // or else the grid. The text colour comes from the grid palette, unless the item has a
  // foreground brush. Alignment and background are taken only when the item sets them.
  void ReadGridCell(gui::ControlHandle control, int row, int column, PrintGridCell& cell) override {
    cell = PrintGridCell{};
    const QTableWidget* grid = Find<QTableWidget>(WidgetOf(control));
    if (grid == nullptr) return;
    const QTableWidgetItem* item = grid->item(row, column);
    const QFont font = item != nullptr ? item->font() : grid->font();
    cell.font.name = FromQt(font.family());
    // A font sized in pixels reports a point size of -1, which becomes 0 here.
    cell.font.points = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
    cell.font.bold = font.bold(), cell.font.italic = font.italic();
    cell.font.underline = font.underline(), cell.font.strikeOut = font.strikeOut();
    cell.font.colour = FromColour(grid->palette().color(QPalette::Text));
    if (item == nullptr) return;
    cell.text = FromQt(item->text());
    if (item->data(gui::kGridAlignmentRole).isValid()) cell.alignment = item->data(gui::kGridAlignmentRole).toInt();
    if (item->foreground().style() != Qt::NoBrush) cell.font.colour = FromColour(item->foreground().color());
    if (item->background().style() != Qt::NoBrush) cell.background = FromColour(item->background().color());
  }

  double TextWidthMm(const Text& text, const PrintFont& font) override {
    const QFontMetricsF metrics(ToFont(font), printer_.get());
    // Measured in printer dots and divided by dots per millimetre; the painter's zoom scale is not
    // part of this.
    return metrics.horizontalAdvance(ToQt(text)) / DotsPerMm();
  }

  double LineHeightMm(const PrintFont& font) override {
    const QFontMetricsF metrics(ToFont(font), printer_.get());
    return metrics.lineSpacing() / DotsPerMm();
  }

  // With full-page mode set in MakePrinter, the paint rectangle is the whole paper in the current
  // orientation.
  double PageWidthMm() override { return printer_->pageLayout().paintRect(QPageLayout::Millimeter).width(); }
  double PageHeightMm() override { return printer_->pageLayout().paintRect(QPageLayout::Millimeter).height(); }

  // Does nothing when no document is open. The state is reset even when end() fails, so the next
  // drawing call starts a new document.
  bool EndDocument(Text& error) override {
    if (!painter_) return true;
    const bool ended = painter_->end();
    painter_.reset();
    page_ = 0;
    drawn_ = false;
    if (!ended) return Fail(error);
    return true;
  }

  bool DocumentOpen() override { return painter_ != nullptr; }
  // page_ counts from 1 once Begin has run; 0 means no document is open.
  int CurrentPage() override { return painter_ ? page_ : 0; }

 private:
  // Null when no PrintWidgets was given or when it returns null.
  QWidget* WidgetOf(gui::ControlHandle control) const {
    return static_cast<QWidget*>(widgets_ ? widgets_->WidgetOf(control) : nullptr);
  }

  bool IsPdf() const { return name_ == QLatin1String(kPdfPrinterName); }
  QString PdfFile() const { return pdfFile_.isEmpty() ? DefaultPdfFile() : pdfFile_; }

  // The PDF printer starts on A4; a system printer keeps what Qt gives it.
  void MakePrinter(const QString& name) {
    name_ = name;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (IsPdf()) {
      printer_->setOutputFormat(QPrinter::PdfFormat);
      printer_->setOutputFileName(PdfFile());
      printer_->setPageSize(QPageSize(QPageSize::A4));
    } else {
      printer_->setPrinterName(name);
    }
    // Positions are from the paper's edge; the print margins are the program's.
    printer_->setFullPage(true);
    printer_->setDocName(QStringLiteral("rvkrun"));
  }

  // Opens the document on first use and returns at once while one is open.
  bool Begin(Text& error) {
    if (painter_) return true;
    // A PDF printer keeps every document of the run: the second goes to FILE-2.pdf, and so on.
    if (IsPdf()) {
      QString file = PdfFile();
      // The count is taken before begin is tried and runs on across printer changes, so every
      // attempt on the PDF printer takes a number.
      if (++pdfDocuments_ > 1) {
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString suffix = QStringLiteral("-%1").arg(pdfDocuments_);
        // The number goes before the last dot only when that dot is in the file name and not in a
        // folder name. Example: /tmp/out.pdf becomes /tmp/out-2.pdf, and /tmp/v1.0/out becomes
        // /tmp/v1.0/out-2.
        file = dot > file.lastIndexOf(QLatin1Char('/')) ? file.left(dot) + suffix + file.mid(dot) : file + suffix;
      }
      printer_->setOutputFileName(file);
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
      // The painter is dropped on failure, so DocumentOpen stays false and the next call tries
      // again.
      painter_.reset();
      return Fail(error);
    }
    painter_->setRenderHint(QPainter::TextAntialiasing);
    const double zoom = zoom_ / 100.0;
    // The scale applies to all later drawing about the paper's top-left corner: at zoom 50, a box
    // at 100 mm lands at 50 mm.
    painter_->scale(zoom, zoom);
    page_ = 1;
    // A false drawn_ lets NewPage and DrawRichText use this first page instead of adding one.
    drawn_ = false;
    return true;
  }

  // Always returns false, so callers can return its result directly.
  bool Fail(Text& error) {
    error = IsPdf() ? u"cannot write " + FromQt(PdfFile()) : u"the printer " + FromQt(name_) + u" does not answer";
    return false;
  }

  // resolution() is in dots per inch; at 1200 dpi one millimetre is about 47.2 dots.
  double DotsPerMm() const { return printer_->resolution() / 25.4; }
  double Dots(double mm) const { return mm * DotsPerMm(); }

  // Only the typeface and style are set here; callers set the colour as the painter's pen.
  QFont ToFont(const PrintFont& font) const {
    QFont qfont(font.name.empty() ? QStringLiteral("IPAGothic") : ToQt(font.name));
    qfont.setPointSizeF(font.points > 0 ? font.points : 10.5);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeOut);
    return qfont;
  }

  // Not owned and may be null, in which case no control can be drawn.
  PrintWidgets* widgets_;
  QString name_;
  QString pdfFile_;
  std::unique_ptr<QPrinter> printer_;
  // Present exactly while a document is open.
  std::unique_ptr<QPainter> painter_;
  int page_ = 0;
  int zoom_ = 100;
  // Counts the documents begun on the PDF printer during the run, and is kept across printer
  // changes.
  int pdfDocuments_ = 0;
  // Whether anything is on the current page; it decides whether the next drawing needs a new page
  // first.
  bool drawn_ = false;
};

}  // namespace
}  // namespace rvk::media

// C linkage and default visibility keep this name unmangled and exported from the library.
extern "C" __attribute__((visibility("default"))) rvk::media::PrintBackend* rvk_print_backend_open(
    rvk::media::PrintWidgets* widgets) {
  return new rvk::media::QtPrintBackend(widgets);  // lives until the process ends
}
