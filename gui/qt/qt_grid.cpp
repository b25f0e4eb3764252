// The grid on QTableWidget: row 0 and column 0 are real cells, drawn as the fixed header row and column; the
// current cell is (column, row).
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

#include "gui/qt/qt_control_parts.h"
#include "gui/qt/qt_grid_roles.h"
#include "gui/qt/qt_view_support.h"

namespace rvk::gui {
namespace {

using namespace view;

// An index into this table is the alignment number stored under kAlignmentRole and reported back
// by name. Index 9 is what a cell with no stored number reports.
constexpr TextView kCellAlignments[] = {u"左上", u"左中央", u"左下", u"中央上", u"中央", u"中央下",
                                        u"右上", u"右中央", u"右下", u"標準"};
// Runs parallel to kCellAlignments, with ten entries. Entry 9 gives the same Qt alignment as entry
// 1.
constexpr Qt::Alignment kAlignments[] = {
    Qt::AlignLeft | Qt::AlignTop,     Qt::AlignLeft | Qt::AlignVCenter,  Qt::AlignLeft | Qt::AlignBottom,
    Qt::AlignHCenter | Qt::AlignTop,  Qt::AlignCenter,                   Qt::AlignHCenter | Qt::AlignBottom,
    Qt::AlignRight | Qt::AlignTop,    Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignBottom,
    Qt::AlignLeft | Qt::AlignVCenter};
// Index 0 turns the drawn grid off; any other index turns it on.
constexpr TextView kGridLines[] = {u"なし", u"通常", u"くぼみ", u"浮き出し"};
// Only 1 and 2 sort. Index 0 is accepted as a name but does nothing.
constexpr TextView kSortOrders[] = {u"なし", u"昇順", u"降順"};

// A grid holds at most this many cells: more would take the memory of the machine, not show a table.
constexpr long long kMostCells = 20'000'000;

// Taken from the shared roles header, so printing reads the same data the grid stores.
constexpr int kPictureRole = kGridPictureRole;
constexpr int kAlignmentRole = kGridAlignmentRole;

// Every change goes through Qt's cell items. Each user action is reported through raise_ as a
// named event. While filling_ is set, the move and change events stay silent.
class Grid final : public QTableWidget, public ControlWidget {
 public:
  Grid(QWidget* parent, const EventRaiser& raise) : QTableWidget(parent), raise_(raise) {
    // Both headers are hidden because row 0 and column 0 play the header role as ordinary cells.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(18);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // Starts as 2 by 2 with (1,1) current, which is the first cell outside the fixed row and
    // column.
    Resize(2, 2);
    setCurrentCell(1, 1);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int oldRow, int oldColumn) {
      if (filling_) return;
      // Qt passes -1 as the old row and column when no cell was current before. In that case the
      // before-move event is skipped.
      if (oldRow >= 0 && oldColumn >= 0) raise_(u"のセルを移動前");
      if (row >= 0 && column >= 0) raise_(u"のセルを移動");
    });
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
      if (!filling_) raise_(u"が変化");
    });
    connect(this, &QTableWidget::cellClicked, this, [this] { raise_(u"をクリック"); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { raise_(u"をダブルクリック"); });
    // Both scroll bars raise the same event, so a handler cannot tell which axis moved.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { raise_(u"を移動"); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { raise_(u"を移動"); });
  }
  QWidget* Self() override { return this; }
  // The viewport, not the table itself, receives mouse input in a Qt item view.
  std::vector<QWidget*> InputWidgets() override { return {viewport()}; }
  // With no current cell, the row and column are -1 and the value is empty.
  Text Value() const override { return CellText(currentRow(), currentColumn()); }
  void SetValue(const Text& value) override { SetCell(currentRow(), currentColumn(), value); }

  // Writes the item's list items across the current row, starting at the current column. When the
  // current row is the last row, one row is added first. The last row is then made current.
  // Example: 3 rows, current cell at row 2, column 1, item "a,b,c". The grid grows to 4 rows and
  // at least 4 columns, fills (2,1) to (2,3), and row 3 becomes current.
  ViewOutcome AddViewItem(const Text&, const Text& item, const Text&, const Text&, Text& detail) override {
    const int row = std::max(0, currentRow()), column = std::max(0, currentColumn());
    if (row == rowCount() - 1 && !Grow(rowCount() + 1, columnCount(), detail)) return ViewOutcome::kFailed;
    const std::vector<Text> cells = engine::ListToItems(item);
    if (!Grow(rowCount(), column + static_cast<int>(cells.size()), detail)) return ViewOutcome::kFailed;
    for (size_t j = 0; j < cells.size(); ++j) SetCell(row, column + static_cast<int>(j), cells[j]);
    Move(rowCount() - 1, column);
    return ViewOutcome::kDone;
  }
  // Any failure of Paste is dropped, so this always reports success.
  bool AddViewItems(const Text&, const Text& list, const Text&) override {
    Text detail;
    Paste(list, detail);
    return true;
  }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text& detail) override {
    const TextView name = request.property;
    const PropertyValue& value = request.value;
    // Empty when the value is not a whole number. Every numeric property then leaves the grid
    // unchanged.
    const std::optional<int> number = Whole(value);
    const int row = currentRow(), column = currentColumn();
    // The value is "column,row" while Move takes row first. Example: "3,2" moves to row 2, column
    // 3. Out-of-range or partial values do nothing.
    if (name == u"セルの位置") {
      const std::vector<Text> items = ListItems(value);
      const std::optional<int> c = items.size() > 0 ? WholeOf(items[0]) : std::nullopt;
      const std::optional<int> r = items.size() > 1 ? WholeOf(items[1]) : std::nullopt;
      if (c && r) Move(*r, *c);
    } else if (name == u"セルの横") {
      if (number) Move(row, *number);
    } else if (name == u"セルの縦") {
      if (number) Move(*number, column);
    } else if (name == u"セルの量") {
      const std::vector<Text> items = ListItems(value);
      const std::optional<int> c = items.size() > 0 ? WholeOf(items[0]) : std::nullopt;
      const std::optional<int> r = items.size() > 1 ? WholeOf(items[1]) : std::nullopt;
      if (c && r && !Resize(*r, *c, detail)) return ViewOutcome::kFailed;
    } else if (name == u"セルの横の量") {
      if (number && !Resize(rowCount(), *number, detail)) return ViewOutcome::kFailed;
    } else if (name == u"セルの縦の量") {
      if (number && !Resize(*number, columnCount(), detail)) return ViewOutcome::kFailed;
    } else if (name == u"セルの幅") {
      // Negative widths are ignored, as is the case of no current cell.
      if (number && *number >= 0 && column >= 0) setColumnWidth(column, *number);
    } else if (name == u"セルの高さ") {
      if (number && *number >= 0 && row >= 0) setRowHeight(row, *number);
    } else if (name == u"全セルの幅") {
      if (number && *number >= 0) {
        for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, *number);
      }
    } else if (name == u"全セルの高さ") {
      if (number && *number >= 0) {
        for (int r = 0; r < rowCount(); ++r) setRowHeight(r, *number);
      }
    } else if (name == u"セルの文字位置") {
      // Both the Qt alignment and its number are stored, so reading the property can give back the
      // same name.
      if (const std::optional<int> choice = Choice(kCellAlignments, value); choice && *choice >= 0 && *choice < 10) {
        Cell(row, column).setTextAlignment(kAlignments[*choice]);
        Cell(row, column).setData(kAlignmentRole, *choice);
      }
    } else if (name == u"セルの背景色") {
      // Cell clamps a missing current cell to 0, so with no current cell this and the other
      // formatting properties act on corner cell (0,0).
      Cell(row, column).setBackground(ToQColor(ReadColourText(value.text)));
    } else if (name == u"セルの文字色") {
      Cell(row, column).setForeground(ToQColor(ReadColourText(value.text)));
    } else if (name == u"セルの太字" || name == u"セルの斜体" || name == u"セルの下線") {
      QTableWidgetItem& cell = Cell(row, column);
      QFont font = cell.font();
      if (name == u"セルの太字") font.setBold(Yes(value));
      if (name == u"セルの斜体") font.setItalic(Yes(value));
      if (name == u"セルの下線") font.setUnderline(Yes(value));
      cell.setFont(font);
    } else if (name == u"セルのフォント名") {
      QTableWidgetItem& cell = Cell(row, column);
      QFont font = cell.font();
      font.setFamily(ToQt(value.text));
      cell.setFont(font);
    } else if (name == u"セルのフォントサイズ") {
      QTableWidgetItem& cell = Cell(row, column);
      QFont font = cell.font();
      // A size outside 0 to 1000 points leaves the font as it was.
      if (value.number > 0 && value.number < 1000) font.setPointSizeF(value.number);
      cell.setFont(font);
    } else if (name == u"セルの絵") {
      QTableWidgetItem& cell = Cell(row, column);
      // The picture's path is kept even when the image fails to load. In that case the cell shows
      // no picture but still reports the path.
      cell.setData(kPictureRole, ToQt(value.text));
      const QImage image = LoadPictureText(value.text);
      cell.setData(Qt::DecorationRole, image.isNull() ? QVariant() : QVariant(QPixmap::fromImage(image)));
    } else if (name == u"ソート") {
      if (const std::optional<int> choice = Choice(kSortOrders, value); choice && (*choice == 1 || *choice == 2)) {
        SortSelectedRows(*choice == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
      }
    } else if (name == u"線の色") {
      lineColour_ = ReadColourText(value.text);
      // The colour is applied through a style sheet. lineColour_ keeps the value so it can be read
      // back.
      setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; }").arg(ToQColor(lineColour_).name()));
    } else if (name == u"セルの線" || name == u"見出しの線") {
      if (const std::optional<int> choice = Choice(kGridLines, value); choice && *choice >= 0 && *choice < 4) {
        (name == u"セルの線" ? cellLines_ : fixedLines_) = *choice;
        setShowGrid(cellLines_ != 0);
      }
    } else if (name == u"一覧") {
      // Fills the body from (1,1), leaving the fixed row and column alone.
      if (!Fill(value.text, 1, 1, detail)) return ViewOutcome::kFailed;
    } else if (name == u"選択一覧") {
      if (!Paste(value.text, detail)) return ViewOutcome::kFailed;
    } else if (name == u"見出し一覧") {
      const std::vector<Text> items = ListItems(value);
      // Header texts go across row 0 from column 0. The grid grows to at least one row and as many
      // columns as there are items, and never shrinks.
      if (!Grow(std::max(rowCount(), 1), static_cast<int>(items.size()), detail)) return ViewOutcome::kFailed;
      for (size_t c = 0; c < items.size(); ++c) SetCell(0, static_cast<int>(c), items[c]);
    } else if (name == u"見出し幅一覧") {
      const std::vector<Text> items = ListItems(value);
      for (size_t c = 0; c < items.size() && static_cast<int>(c) < columnCount(); ++c) {
        if (const std::optional<int> width = WholeOf(items[c]); width && *width >= 0) setColumnWidth(static_cast<int>(c), *width);
      }
    } else if (name == u"項目一覧") {
      const std::vector<Text> items = ListItems(value);
      // Item texts go down column 0 from row 1.
      if (!Grow(static_cast<int>(items.size()) + 1, std::max(columnCount(), 1), detail)) return ViewOutcome::kFailed;
      for (size_t r = 0; r < items.size(); ++r) SetCell(static_cast<int>(r) + 1, 0, items[r]);
    } else if (name == u"項目高さ一覧") {
      const std::vector<Text> items = ListItems(value);
      // Heights are applied from row 0, one per item, up to the row count. Items that are negative
      // or not whole numbers are skipped.
      for (size_t r = 0; r < items.size() && static_cast<int>(r) < rowCount(); ++r) {
        if (const std::optional<int> height = WholeOf(items[r]); height && *height >= 0) setRowHeight(static_cast<int>(r), *height);
      }
    } else if (name == u"全一覧" || name == u"選択セルの大きさ" || name == u"選択セルの位置" ||
               name == u"選択セルの位置と大きさ") {
      return ViewOutcome::kReadOnly;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text& detail) override {
    const TextView name = request.property;
    const int row = currentRow(), column = currentColumn();
    // Null when there is no current cell or its item was never created. Each getter below then
    // reports a default.
    const QTableWidgetItem* cell = row >= 0 && column >= 0 ? item(row, column) : nullptr;
    if (name == u"セルの位置") {
      result = Number(column) + u"," + Number(row);
    } else if (name == u"セルの横") {
      result = Number(column);
    } else if (name == u"セルの縦") {
      result = Number(row);
    } else if (name == u"セルの量") {
      result = Number(columnCount()) + u"," + Number(rowCount());
    } else if (name == u"セルの横の量") {
      result = Number(columnCount());
    } else if (name == u"セルの縦の量") {
      result = Number(rowCount());
    } else if (name == u"セルの幅") {
      result = Number(column >= 0 ? columnWidth(column) : 0);
    } else if (name == u"セルの高さ") {
      result = Number(row >= 0 ? rowHeight(row) : 0);
    } else if (name == u"全セルの幅") {
      result = Number(columnCount() > 0 ? columnWidth(0) : 0);
    } else if (name == u"全セルの高さ") {
      result = Number(rowCount() > 0 ? rowHeight(0) : 0);
    } else if (name == u"セルの文字位置") {
      // A cell with no stored number reports index 9.
      result = ChoiceText(kCellAlignments, cell != nullptr && cell->data(kAlignmentRole).isValid()
                                               ? cell->data(kAlignmentRole).toInt()
                                               : 9);
    } else if (name == u"セルの背景色") {
      // A cell with no brush of its own reports the palette colour the table is drawn with.
      result = ColourText(cell != nullptr && cell->background().style() != Qt::NoBrush
                              ? FromQColor(cell->background().color())
                              : FromQColor(palette().color(QPalette::Base)));
    } else if (name == u"セルの文字色") {
      result = ColourText(cell != nullptr && cell->foreground().style() != Qt::NoBrush
                              ? FromQColor(cell->foreground().color())
                              : FromQColor(palette().color(QPalette::Text)));
    } else if (name == u"セルの太字") {
      result = TrueFalse(cell != nullptr && cell->font().bold());
    } else if (name == u"セルの斜体") {
      result = TrueFalse(cell != nullptr && cell->font().italic());
    } else if (name == u"セルの下線") {
      result = TrueFalse(cell != nullptr && cell->font().underline());
    } else if (name == u"セルのフォント名") {
      result = FromQt(cell != nullptr ? cell->font().family() : font().family());
    } else if (name == u"セルのフォントサイズ") {
      result = Number(cell != nullptr ? cell->font().pointSizeF() : font().pointSizeF());
    } else if (name == u"セルの絵") {
      result = cell != nullptr ? FromQt(cell->data(kPictureRole).toString()) : Text();
    } else if (name == u"線の色") {
      result = ColourText(lineColour_);
    } else if (name == u"セルの線") {
      result = ChoiceText(kGridLines, cellLines_);
    } else if (name == u"見出しの線") {
      result = ChoiceText(kGridLines, fixedLines_);
    } else if (name == u"一覧") {
      // With 0 rows or columns, bottom or right is -1, so Range gives empty text.
      result = Range(1, 1, rowCount() - 1, columnCount() - 1);
    } else if (name == u"全一覧") {
      result = Range(0, 0, rowCount() - 1, columnCount() - 1);
    } else if (name == u"選択一覧") {
      const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
      if (ranges.isEmpty()) {
        // With nothing selected, only the current cell's text is returned.
        result = CellText(row, column);
      } else {
        // Only the first selected range is read.
        const QTableWidgetSelectionRange& range = ranges.front();
        result = Range(range.topRow(), range.leftColumn(), range.bottomRow(), range.rightColumn());
      }
    } else if (name == u"見出し一覧") {
      std::vector<Text> cells;
      for (int c = 0; c < columnCount(); ++c) cells.push_back(CellText(0, c));
      result = JoinPlain(cells);
    } else if (name == u"見出し幅一覧") {
      std::vector<Text> widths;
      for (int c = 0; c < columnCount(); ++c) widths.push_back(Number(columnWidth(c)));
      result = JoinPlain(widths);
    } else if (name == u"項目一覧") {
      std::vector<Text> cells;
      // Starts at row 0, so the fixed row's text comes first.
      for (int r = 0; r < rowCount(); ++r) cells.push_back(CellText(r, 0));
      result = JoinPlain(cells);
    } else if (name == u"項目高さ一覧") {
      std::vector<Text> heights;
      // Heights are read from row 1 onward, so the fixed row's height is left out.
      for (int r = 1; r < rowCount(); ++r) heights.push_back(Number(rowHeight(r)));
      result = JoinPlain(heights);
    } else if (name == u"選択セルの大きさ" || name == u"選択セルの位置" || name == u"選択セルの位置と大きさ") {
      // Position is in the parent widget's coordinates. The size is one less than the cell
      // rectangle, so a 64 by 18 cell gives "63,17". With no current cell, both come from an empty
      // rectangle.
      const QRect r = row >= 0 && column >= 0 ? visualRect(model()->index(row, column)) : QRect();
      const QPoint at = viewport()->mapTo(parentWidget() != nullptr ? parentWidget() : this, r.topLeft()) ;
      const Text size = Number(r.width() - 1) + u"," + Number(r.height() - 1);
      const Text place = Number(at.x()) + u"," + Number(at.y());
      result = name == u"選択セルの大きさ" ? size : name == u"選択セルの位置" ? place : place + u"," + size;
    } else if (name == u"ソート") {
      return ViewOutcome::kSetOnly;
    } else {
      detail = request.property;
      // The property name goes into detail so the caller can name it.
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 private:
  Text CellText(int row, int column) const {
    // Empty for negative positions and for cells that have no item.
    const QTableWidgetItem* cell = row >= 0 && column >= 0 ? item(row, column) : nullptr;
    return cell != nullptr ? FromQt(cell->text()) : Text();
  }
  // Creates the item on demand, and clamps negative positions to 0. A new item in row 0 or column
  // 0 gets the button colour so it looks like a header. Positions must lie inside the table.
  QTableWidgetItem& Cell(int row, int column) {
    row = std::max(row, 0), column = std::max(column, 0);
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
      cell = new QTableWidgetItem;
      if (row == 0 || column == 0) cell->setBackground(palette().color(QPalette::Button));
      setItem(row, column, cell);
    }
    return *cell;
  }
  void SetCell(int row, int column, const Text& text) {
    // Out-of-range positions are ignored. New items go through Cell, so header cells get their
    // shading.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
      Cell(row, column).setText(ToQt(text));
    } else {
      cell->setText(ToQt(text));
    }
  }
  void Move(int row, int column) {
    // Out-of-range targets are ignored, leaving the current cell where it was.
    if (row >= 0 && column >= 0 && row < rowCount() && column < columnCount()) setCurrentCell(row, column);
  }
  bool Resize(int rows, int columns, Text& detail) {
    if (rows < 0 || columns < 0) return true;  // refused without a word, as the control does
    // The product is taken in long long so that large counts cannot overflow int. Example: 5000 by
    // 5000 gives 25,000,000, which is over the limit, so it fails.
    if (static_cast<long long>(rows) * columns > kMostCells) {
      detail = u"表のセルが多すぎます（" + Number(static_cast<double>(rows) * columns) + u"）";
      return false;
    }
    const int oldRows = rowCount(), oldColumns = columnCount();
    // Shrinking drops the cut rows and columns together with their items.
    setRowCount(rows);
    setColumnCount(columns);
    // The fixed row and column are shaded as they appear.
    for (int c = oldColumns; c < columns; ++c) {
      if (rows > 0) Cell(0, c);
    }
    for (int r = oldRows; r < rows; ++r) {
      if (columns > 0) Cell(r, 0);
    }
    return true;
  }
  void Resize(int rows, int columns) {
    Text ignored;
    Resize(rows, columns, ignored);
  }
  // Grows to at least rows × columns; never shrinks.
  bool Grow(int rows, int columns, Text& detail) {
    // Already large enough: nothing changes and the call succeeds.
    if (rows <= rowCount() && columns <= columnCount()) return true;
    return Resize(std::max(rows, rowCount()), std::max(columns, columnCount()), detail);
  }
  // Lines of `text` (CR LF) from `row`, their list items from `column`.
  bool Fill(const Text& text, int row, int column, Text& detail) {
    // Every line is parsed first so the widest one is known and the grid grows only once.
    const std::vector<Text> lines = engine::SplitLines(text);
    std::vector<std::vector<Text>> cells;
    cells.reserve(lines.size());
    size_t widest = 0;
    for (const Text& line : lines) {
      cells.push_back(engine::ListToItems(line));
      widest = std::max(widest, cells.back().size());
    }
    // The counts are clamped so that converting them to int cannot overflow before Resize checks
    // the cell limit.
    if (!Grow(row + static_cast<int>(std::min<size_t>(lines.size(), kMostCells)),
              column + static_cast<int>(std::min<size_t>(widest, kMostCells)), detail)) {
      return false;
    }
    // filling_ silences the move and change events. Updates are paused while the cells are
    // written. Sorting is switched off so rows do not reorder in the middle of the fill, then put
    // back as it was.
    filling_ = true;
    setUpdatesEnabled(false);
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    for (size_t r = 0; r < cells.size(); ++r) {
      for (size_t c = 0; c < cells[r].size(); ++c) {
        const int y = row + static_cast<int>(r), x = column + static_cast<int>(c);
        if (QTableWidgetItem* existing = item(y, x)) {
          existing->setText(ToQt(cells[r][c]));
        } else {
          // New items here are created without the header shading that Cell gives.
          setItem(y, x, new QTableWidgetItem(ToQt(cells[r][c])));
        }
      }
    }
    setSortingEnabled(sorting);
    setUpdatesEnabled(true);
    filling_ = false;
    return true;
  }
  bool Paste(const Text& text, Text& detail) {
    // Starts at the current cell, or at (0,0) when there is none.
    return Fill(text, std::max(0, currentRow()), std::max(0, currentColumn()), detail);
  }
  // Rows are joined with CR LF and cells with commas, and a missing item gives an empty field.
  // Example: a 2 by 2 range with cells a, b and c gives "a,b\r\nc,".
  Text Range(int top, int left, int bottom, int right) const {
    Text result;
    for (int r = top; r <= bottom; ++r) {
      if (r > top) result += u"\r\n";
      for (int c = left; c <= right; ++c) {
        if (c > left) result += u',';
        const QTableWidgetItem* cell = item(r, c);
        if (cell != nullptr) result += FromQt(cell->text());
      }
    }
    return result;
  }
  // Sorts whole rows by the current column's text, comparing QStrings with <. The sort is stable,
  // so rows with equal text keep their order.
  void SortSelectedRows(Qt::SortOrder order) {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    int top = 1, bottom = rowCount() - 1;
    // Works on the first selected range, or on all rows from 1 down. The top is never above row 1,
    // so the fixed row stays in place.
    if (!ranges.isEmpty()) top = std::max(1, ranges.front().topRow()), bottom = ranges.front().bottomRow();
    const int key = std::max(0, currentColumn());
    std::vector<std::vector<QTableWidgetItem*>> rows;
    for (int r = top; r <= bottom; ++r) {
      std::vector<QTableWidgetItem*> cells;
      // Items are taken out and put back whole, so formatting and pictures move with their text.
      for (int c = 0; c < columnCount(); ++c) cells.push_back(takeItem(r, c));
      rows.push_back(std::move(cells));
    }
    auto text = [key](const std::vector<QTableWidgetItem*>& cells) {
      return cells[key] != nullptr ? cells[key]->text() : QString();
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
      return order == Qt::AscendingOrder ? text(a) < text(b) : text(b) < text(a);
    });
    for (size_t i = 0; i < rows.size(); ++i) {
      for (int c = 0; c < columnCount(); ++c) setItem(top + static_cast<int>(i), c, rows[i][c]);
    }
  }

  EventRaiser raise_;
  // Only what the line colour property reports until the colour is first set.
  ColourValue lineColour_ = MakeColour(192, 192, 192);
  // Index 1 of kGridLines, matching the grid lines shown by default.
  int cellLines_ = 1;
  int fixedLines_ = 1;
  bool filling_ = false;
};

}  // namespace

QWidget* MakeGridControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  // Returns null for any other control type.
  return type == ControlType::kGrid ? new Grid(parent, raise) : nullptr;
}

}  // namespace rvk::gui
