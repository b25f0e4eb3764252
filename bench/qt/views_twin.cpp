// The Qt twin of the view benchmarks: the same fill and read-back as bench/programs/grid_fill.rvk and
// list_view_fill.rvk, done by a small C++ program the way a careful Qt program would (updates off while filling,
// items made in one batch). `rvk_bench_views_twin NAME FILE`; `empty` only starts the application.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>

namespace {

QStringList ReadLines(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
}

// Rows of three cells into a grid of 4 columns whose row 0 and column 0 are headers, and back.
void GridFill(const QStringList& lines) {
  QTableWidget grid(2, 4);
  grid.setUpdatesEnabled(false);
  grid.setRowCount(static_cast<int>(lines.size()) + 1);
  for (int row = 0; row < lines.size(); ++row) {
    const QStringList cells = lines[row].split(u',');
    for (int column = 0; column < cells.size() && column < 3; ++column) {
      grid.setItem(row + 1, column + 1, new QTableWidgetItem(cells[column]));
    }
  }
  grid.setUpdatesEnabled(true);
  QString back;
  for (int row = 1; row < grid.rowCount(); ++row) {
    if (row > 1) back += QStringLiteral("\r\n");
    for (int column = 1; column < grid.columnCount(); ++column) {
      if (column > 1) back += u',';
      if (const QTableWidgetItem* cell = grid.item(row, column)) back += cell->text();
    }
  }
  std::printf("%d,%lld\n", grid.rowCount(), static_cast<long long>(back.size()));
}

// The same rows into a list view in report mode (three columns), and back.
void ListViewFill(const QStringList& lines) {
  QTreeWidget view;
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.setHeaderLabels({QStringLiteral("名前"), QStringLiteral("数"), QStringLiteral("語")});
  view.setUpdatesEnabled(false);
  QList<QTreeWidgetItem*> items;
  items.reserve(lines.size());
  for (const QString& line : lines) items.push_back(new QTreeWidgetItem(line.split(u',')));
  view.addTopLevelItems(items);
  view.setUpdatesEnabled(true);
  QString back;
  for (int i = 0; i < view.topLevelItemCount(); ++i) {
    if (i > 0) back += QStringLiteral("\r\n");
    const QTreeWidgetItem* item = view.topLevelItem(i);
    for (int column = 0; column < 3; ++column) {
      if (column > 0) back += u',';
      back += item->text(column);
    }
  }
  std::printf("%d,%lld\n", view.topLevelItemCount(), static_cast<long long>(back.size()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;  // the same start-up as the benchmark programs': an application with a window made
  const char* name = argc > 1 ? argv[1] : "empty";
  if (std::strcmp(name, "empty") == 0 || argc < 3) return 0;
  const QStringList lines = ReadLines(argv[2]);
  if (std::strcmp(name, "grid_fill") == 0) GridFill(lines);
  if (std::strcmp(name, "list_view_fill") == 0) ListViewFill(lines);
  return 0;
}
