/*
 * Checks grid printing against PaperRecorder, a PrintBackend fake whose page is 100 mm square,
 * whose text measures 1 mm per character and 4 mm per line, and which records each text with its
 * page and position. Any drawing call or a NewPage opens the document at page 1, NewPage counts
 * pages on from there, and EndDocument closes it. PrintGrid reads back the grid that MakeGrid
 * built, through ReadGridShape and ReadGridCell. The tests check which cells reach paper, where
 * rows break onto a new page, and where PlaceCellText puts text inside a cell.
 */
#include "media/printing/grid_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rvk::media {
namespace {

// A page 100 mm high; text is 1 mm a character wide and 4 mm high. Records what goes on paper.
class PaperRecorder final : public PrintBackend {
 public:
  struct Placed {
    int page;
    double x, y;
    Text text;
  };
  // Served by ReadGridShape and ReadGridCell; cells is indexed by row, then by column, and must
  // cover every cell that PrintGrid reads.
  PrintGridShape shape;
  std::vector<std::vector<PrintGridCell>> cells;
  std::vector<Placed> texts;
  // Counts DrawBox calls only; FillBox adds nothing to it.
  int boxes = 0;
  int page = 0;
  bool open = false;

  std::vector<Text> PrinterNames() override { return {u"PDF"}; }
  bool SelectPrinter(int) override { return true; }
  Text PrinterName() override { return u"PDF"; }
  Text Port() override { return {}; }
  int Setting(PrinterSetting) override { return 0; }
  void SetSetting(PrinterSetting, int) override {}
  // Open comes first, so a NewPage on a closed document sets page 1 and then counts on to 2.
  bool NewPage(Text&) override {
    Open();
    ++page;
    return true;
  }
  bool DrawText(double x, double y, const Text& text, const PrintFont&, Text&) override {
    Open();
    texts.push_back({page, x, y, text});
    return true;
  }
  bool FillBox(double, double, double, double, gui::ColourValue, Text&) override {
    Open();
    return true;
  }
  bool DrawBox(double, double, double, double, gui::ColourValue, Text&) override {
    Open();
    ++boxes;
    return true;
  }
  bool DrawControl(gui::ControlHandle, double, double, bool, Text&) override { return true; }
  bool DrawPicture(const PixelImage&, double, double, Text&) override { return true; }
  bool DrawRichText(gui::ControlHandle, const double (&)[4], Text&) override { return true; }
  bool ReadGridShape(gui::ControlHandle, PrintGridShape& out) override {
    out = shape;
    return true;
  }
  void ReadGridCell(gui::ControlHandle, int row, int column, PrintGridCell& cell) override {
    cell = cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  double TextWidthMm(const Text& text, const PrintFont&) override { return static_cast<double>(text.size()); }
  double LineHeightMm(const PrintFont&) override { return 4; }
  double PageWidthMm() override { return 100; }
  double PageHeightMm() override { return 100; }
  bool EndDocument(Text&) override {
    open = false;
    return true;
  }
  bool DocumentOpen() override { return open; }
  // 0 while no document is open, otherwise the page being drawn.
  int CurrentPage() override { return open ? page : 0; }

  // A grid of `rows` × 3 cells 10 mm high and 20 mm wide, each holding "rNcM".
  void MakeGrid(int rows) {
    shape.rows = rows;
    shape.columns = 3;
    shape.rowHeightsMm.assign(static_cast<size_t>(rows), 10);
    shape.columnWidthsMm.assign(3, 20);
    cells.assign(static_cast<size_t>(rows), std::vector<PrintGridCell>(3));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 3; ++c) {
        const std::string name = "r" + std::to_string(r) + "c" + std::to_string(c);
        cells[static_cast<size_t>(r)][static_cast<size_t>(c)].text = Text(name.begin(), name.end());
      }
    }
  }

 private:
  // The page is reset only when the document was closed, so the first call after EndDocument
  // starts over at page 1.
  void Open() {
    if (!open) page = 1;
    open = true;
  }
};

// Of 11 rows and 3 columns, row 0 and column 0 must not reach paper. That leaves 10 rows of 2
// cells: 20 texts and 20 boxes. Texts come in row order, two to a row, so index 15 is row 8's
// second cell and index 16 starts row 9.
TEST(GridPrintingTest, HeadersStayOffPaperAndRowsRunOnToNewPages) {
  PaperRecorder paper;
  paper.MakeGrid(11);  // ten rows of cells below the header row
  Text error;
  ASSERT_TRUE(PrintGrid(paper, 1, {10, 10, 10, 10}, 0, error));
  EXPECT_FALSE(paper.open);
  ASSERT_EQ(paper.texts.size(), 20u);
  for (const auto& placed : paper.texts) {
    EXPECT_EQ(placed.text.find(u"r0"), Text::npos);
    EXPECT_EQ(placed.text.find(u"c0"), Text::npos);
  }
  // Rows 1 to 8 fill 10..90 mm; row 9 would cross the bottom margin at 90 mm.
  EXPECT_EQ(paper.texts.front().text, u"r1c1");
  EXPECT_EQ(paper.texts[15].text, u"r8c2");
  EXPECT_EQ(paper.texts[15].page, 1);
  EXPECT_EQ(paper.texts[16].text, u"r9c1");
  EXPECT_EQ(paper.texts[16].page, 2);
  EXPECT_DOUBLE_EQ(paper.texts[16].y, 13);  // the standard alignment centres text in height: 10 + 3
  EXPECT_EQ(paper.boxes, 20);
}

// Row 1 prints on page 1. Row 2 is 200 mm, taller than the whole page, and must still print its
// two texts, on page 2, rather than be dropped.
TEST(GridPrintingTest, RowTallerThanThePageStillPrints) {
  PaperRecorder paper;
  paper.MakeGrid(3);
  paper.shape.rowHeightsMm = {10, 200, 10};
  Text error;
  ASSERT_TRUE(PrintGrid(paper, 1, {10, 10, 10, 10}, 0, error));
  ASSERT_EQ(paper.texts.size(), 4u);
  EXPECT_EQ(paper.texts[0].page, 1);
  EXPECT_EQ(paper.texts[2].page, 2);
}

// Alignments 0 to 8 form a 3 by 3 grid. Alignment / 3 picks left, centre or right within the 14 mm
// of free width (0, 7, 14), and alignment % 3 picks top, middle or bottom within the 6 mm of free
// height (0, 3, 6). Alignment 9 puts text at the left and numbers at the right, both at mid
// height. -1 places a number the same way, while an explicit 0 keeps a number at the top left.
TEST(GridPrintingTest, CellTextPlacement) {
  struct Case {
    int alignment;
    bool numeric;
    double x, y;
  };
  // A 20 × 10 mm cell, text 6 mm wide and 4 mm high.
  const Case cases[] = {
      {0, false, 0, 0}, {1, false, 0, 3}, {2, false, 0, 6},  {3, false, 7, 0},  {4, false, 7, 3},
      {5, false, 7, 6}, {6, false, 14, 0}, {7, false, 14, 3}, {8, false, 14, 6}, {9, false, 0, 3},
      {9, true, 14, 3}, {0, true, 0, 0},  {-1, true, 14, 3},
  };
  for (const Case& c : cases) {
    const CellTextOffset offset = PlaceCellText(c.alignment, c.numeric, 20, 10, 6, 4);
    EXPECT_DOUBLE_EQ(offset.x, c.x) << c.alignment << " " << c.numeric;
    EXPECT_DOUBLE_EQ(offset.y, c.y) << c.alignment << " " << c.numeric;
  }
}

}  // namespace
}  // namespace rvk::media
