// List views and tree views on QTreeWidget, with their properties, items, image lists and label editing.
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>

#include "gui/qt/qt_control_parts.h"
#include "gui/qt/qt_view_support.h"
#include "lang/reader/brackets.h"

namespace rvk::gui {
namespace {

using namespace view;

// Roles for data kept on column 0 of each item. kKeyRole holds the text that a key selector
// matches; in the tree it holds the node's full path. kInfoRole holds the 情報 text. The two icon
// roles hold picture numbers into large_ and small_. kGhostRole holds the 隠し表示 flag. Qt::UserRole
// itself holds the check state the list view last reported, and the picture number of a tree node.
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kInfoRole = Qt::UserRole + 2;
constexpr int kLargeIconRole = Qt::UserRole + 3;
constexpr int kSmallIconRole = Qt::UserRole + 4;
constexpr int kGhostRole = Qt::UserRole + 5;

// Name tables for Choice and ChoiceText. A name's position is the number stored, so position 0 of
// kListLooks gives 32×32 icons, and position 3 shows the header and the extra columns in
// ApplyLook.
constexpr TextView kListLooks[] = {u"大きいアイコン", u"小さいアイコン", u"一覧", u"詳細"};
constexpr TextView kArrangements[] = {u"なし", u"左", u"上"};
constexpr TextView kColumnAlignments[] = {u"左", u"右", u"中央"};

// An image list of a control: pictures numbered from 1, each with a key.
struct ImageList {
  // images and keys grow together: picture number n is images[n-1], and its key is keys[n-1].
  std::vector<QImage> images;
  std::vector<Text> keys;
  // The mask is passed to LoadPictureText on each later Add; images already loaded keep the
  // transparency they were loaded with.
  ColourValue mask = MakeColour(128, 128, 0);

  // A linear search that returns a number counted from 1, or 0 when absent. With keys {"a","b"},
  // Find("b") gives 2. A key cleared by Add is empty and matches only an empty search.
  int Find(const Text& key) const {
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? 0 : static_cast<int>(found - keys.begin()) + 1;
  }
  // The number of the picture, added when no picture has that key yet; 0 when it cannot be loaded.
  int Add(const Text& picture, const Text& key) {
    // Without an explicit key, a picture text already loaded under its own text is reused, so
    // adding "x.ico,0,小" twice yields one image. With a key, the picture is loaded again.
    if (const int known = Find(picture); known != 0 && key.empty()) return known;
    const QImage image = LoadPictureText(picture, mask);
    if (image.isNull()) return 0;
    // The key moves to the newest picture. The older entry's key is emptied so Find returns the
    // new number, while the old image keeps its number, so items that hold it still show it.
    if (!key.empty()) {
      if (const int old = Find(key); old != 0) keys[old - 1].clear();
    }
    images.push_back(image);
    // The number returned is the new size; for example, the third picture added returns 3.
    keys.push_back(key.empty() ? picture : key);
    return static_cast<int>(images.size());
  }
  // Out-of-range numbers, including 0 for no picture, give an empty icon.
  QIcon Icon(int number) const {
    if (number < 1 || number > static_cast<int>(images.size())) return {};
    return QIcon(QPixmap::fromImage(images[number - 1]));
  }
};

// Label editing: the program may cancel an edit before it starts, and reject the new text after it.
struct LabelEditing {
  // automatic follows ラベル編集 being exactly "1". cancel is set by the program's handlers during the
  // before and after events. finished holds the edited text offered in the after event and is read
  // back as ラベル編集後.
  bool automatic = true;
  bool cancel = false;
  Text finished;
};

// --- List view ----------------------------------------------------------------------------------------------------

class ListView final : public QTreeWidget, public ControlWidget {
 public:
  // Starts as a flat one-column list with an empty header label. ApplyLook then hides the header
  // because look_ starts at 0.
  ListView(QWidget* parent, const EventRaiser& raise) : QTreeWidget(parent), raise_(raise) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setColumnCount(1);
    setHeaderLabels({QString()});
    ApplyLook();
    connect(this, &QTreeWidget::itemClicked, this, [this] { raise_(u"をクリック"); });
    // itemChanged fires on any data change, so filling_ masks the changes this class makes itself,
    // and only column 0 counts. The last reported check state lives in Qt::UserRole. The event is
    // raised only when the box now differs from it, and the stored state is updated before
    // raising, so a handler reading the item's チェック sees the new value.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
      if (filling_ || column != 0) return;
      const bool checked = item->checkState(0) == Qt::Checked;
      if (checked != item->data(0, Qt::UserRole).toBool()) {
        item->setData(0, Qt::UserRole, checked);
        raise_(u"をチェック");
      }
    });
    // A header click raises an event whose name embeds the column caption. Clicks on a column
    // beyond columns_ raise nothing, for example the placeholder column shown when no captions
    // exist.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
      if (column < static_cast<int>(columns_.size())) raise_((u"の項目" + columns_[column] + u"をクリック").c_str());
    });
  }
  QWidget* Self() override { return this; }
  std::vector<QWidget*> InputWidgets() override { return {viewport()}; }
  // Without a current item the value is the text "0", unlike the tree view's empty text.
  Text Value() const override { return currentItem() ? FromQt(currentItem()->text(0)) : Text(u"0"); }

  // The role picks the action. カラム or 見出し adds a column. 大きい絵 or 小さい絵 adds a picture to that one
  // image list. Anything else appends a row whose picture goes into both lists.
  ViewOutcome AddViewItem(const Text&, const Text& item, const Text& picture, const Text& role, Text&) override {
    if (role == u"カラム" || role == u"見出し") {
      AddColumn(item);
    } else if (role == u"大きい絵" || role == u"小さい絵") {
      const bool large = role == u"大きい絵";
      // item is read as "file,index". For example, "a.dll,3" with 大きい絵 becomes "a.dll,3,大"; a
      // missing index becomes 0.
      const std::vector<Text> parts = engine::SplitList(item, nullptr);
      const Text source = (parts.empty() ? item : engine::UnescapeItem(parts[0])) + u"," +
                          (parts.size() > 1 ? engine::UnescapeItem(parts[1]) : Text(u"0")) + (large ? u",大" : u",小");
      (large ? large_ : small_).Add(source, {});
    } else {
      // AddIcon returns 0 for an empty or unloadable picture, and the row then has no icon.
      const int image = AddIcon(picture);
      Append({item}, image);
    }
    return ViewOutcome::kDone;
  }
  bool AddViewItems(const Text&, const Text& list, const Text& picture) override {
    // One picture serves every row. Updates are suspended so the view repaints once after all rows
    // are in.
    const int image = AddIcon(picture);
    setUpdatesEnabled(false);
    // Each line or list item is itself read as a list. So "a,b" as one CR LF line fills the first
    // column and one sub-item, when that column exists.
    for (const Text& line : LinesOrItems(list)) Append(line, image);
    setUpdatesEnabled(true);
    return true;
  }
  bool RemoveViewItem(int n) override {
    // n counts from 1. An out-of-range n is ignored but still reported as done.
    if (n >= 1 && n <= topLevelItemCount()) delete takeTopLevelItem(n - 1);
    return true;
  }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text& detail) override {
    // A property written as item, の, property (for example 2番目の内容) goes to the item and column
    // handlers before any of the control's own names are tried.
    if (const std::optional<ItemPath> path = SplitItemPath(request, false)) return SetItemPath(*path, request, detail);
    const TextView name = request.property;
    const PropertyValue& value = request.value;
    if (name == u"見た目" || name == u"スタイル") {
      // Only positions 0 to 3 are accepted; any other value is ignored without a message.
      if (const std::optional<int> choice = Choice(kListLooks, value); choice && *choice >= 0 && *choice < 4) {
        look_ = *choice;
        ApplyLook();
      }
    } else if (name == u"行全体選択") {
      setAllColumnsShowFocus(Yes(value));
      // flags_ holds plain yes/no values. Slot 0 mirrors 行全体選択, and slots 1 to 4 hold the names in
      // FlagIndex. Of those four, only 補助線 changes the display, through a stylesheet border around
      // each item.
      flags_[0] = Yes(value);
    } else if (name == u"補助線" || name == u"自動選択" || name == u"強調表示" || name == u"フラットスクロールバー") {
      flags_[FlagIndex(name)] = Yes(value);
      if (name == u"補助線") setStyleSheet(Yes(value) ? QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }") : QString());
    } else if (name == u"カラム調整") {
      header()->setSectionsMovable(Yes(value));
    } else if (name == u"チェックボックス") {
      // Switching check boxes re-shows every row from its state stored in Qt::UserRole. filling_
      // keeps the resulting itemChanged signals from raising events.
      checkBoxes_ = Yes(value);
      filling_ = true;
      for (int i = 0; i < topLevelItemCount(); ++i) ShowCheck(*topLevelItem(i));
      filling_ = false;
    } else if (name == u"複数選択") {
      setSelectionMode(Yes(value) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    } else if (name == u"カラム表示") {
      setHeaderHidden(value.number == 0);
    } else if (name == u"ラベル編集") {
      // Only the exact text "1" turns editing on; other yes values such as "True" turn it off.
      // Double click or the edit key then start an edit, which passes through edit() below.
      editing_.automatic = value.text == u"1";
      setEditTriggers(editing_.automatic ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                         : QAbstractItemView::NoEditTriggers);
    } else if (name == u"ラベル編集中止") {
      editing_.cancel = Yes(value);
    } else if (name == u"内容") {
      // Without a current item, 内容 and チェック do nothing.
      if (currentItem() != nullptr) currentItem()->setText(0, ToQt(value.text));
    } else if (name == u"チェック") {
      if (currentItem() != nullptr) SetChecked(*currentItem(), Yes(value));
    } else if (name == u"番号") {
      // 番号 counts from 1; an out-of-range value leaves the selection as it is.
      if (const std::optional<int> n = Whole(value); n && *n >= 1 && *n <= topLevelItemCount()) {
        setCurrentItem(topLevelItem(*n - 1));
      }
    } else if (name == u"一覧" || name == u"詳細一覧") {
      // 一覧 splits at CR LF only when the text holds one, while 詳細一覧 always splits by lines; see
      // Fill.
      Fill(value, name == u"詳細一覧");
    } else if (name == u"カラム一覧") {
      // Replacing the captions rebuilds the header and the column count. Existing rows keep their
      // texts in the columns that remain.
      columns_.clear();
      for (const Text& caption : ListItems(value)) columns_.push_back(caption);
      ShowColumns();
    } else if (name == u"カラム幅一覧") {
      const std::vector<Text> widths = ListItems(value);
      // Widths pair with columns by position. Extra widths, and entries that are not numbers or
      // are negative, are skipped.
      for (size_t i = 0; i < widths.size() && i < columns_.size(); ++i) {
        if (const std::optional<int> width = WholeOf(widths[i]); width && *width >= 0) setColumnWidth(static_cast<int>(i), *width);
      }
    } else if (name == u"透明色") {
      // Refused with a message while both image lists are empty. Otherwise one colour becomes the
      // mask of both lists, used for pictures added later.
      if (large_.images.empty() && small_.images.empty()) {
        detail = u"画像を追加してから変更してください";
        return ViewOutcome::kMessage;
      }
      large_.mask = small_.mask = ReadColourText(value.text);
    } else if (name == u"並び替え対象") {
      const std::optional<int> column = Whole(value);
      if (!column || *column < 0) return ViewOutcome::kDone;
      // Sorting the same column again while ascending turns the order descending; a new column, or
      // the first sort, starts ascending. For example, 1 then 1 gives ascending then descending,
      // and 2 after that gives ascending.
      sortOrder_ = *column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
      sortColumn_ = *column;
      sortItems(*column, sortOrder_);
    } else if (name == u"整列" || name == u"個数" || name == u"数" || name == u"ラベル編集後" || name == u"全内容" ||
               name == u"選択一覧") {
      // These names can only be read. Returning kReadOnly rather than kNotMine lets the caller say
      // so.
      return ViewOutcome::kReadOnly;
    } else {
      // kNotMine leaves the name to the caller, for properties this view does not handle.
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text& detail) override {
    // Item paths take precedence when reading too, so a name holding an item path never reaches
    // the plain names below.
    if (const std::optional<ItemPath> path = SplitItemPath(request, false)) {
      return GetItemPath(*path, result, detail);
    }
    const TextView name = request.property;
    if (name == u"見た目" || name == u"スタイル") {
      result = ChoiceText(kListLooks, look_);
    } else if (name == u"整列") {
      // Arrangement is not stored; it always reads as position 2 of kArrangements.
      result = ChoiceText(kArrangements, 2);
    } else if (name == u"行全体選択") {
      result = YesNo(allColumnsShowFocus());
    } else if (name == u"補助線" || name == u"自動選択" || name == u"強調表示" || name == u"フラットスクロールバー") {
      result = YesNo(flags_[FlagIndex(name)]);
    } else if (name == u"カラム調整") {
      result = YesNo(header()->sectionsMovable());
    } else if (name == u"チェックボックス") {
      result = YesNo(checkBoxes_);
    } else if (name == u"複数選択") {
      result = YesNo(selectionMode() == QAbstractItemView::ExtendedSelection);
    } else if (name == u"カラム表示") {
      result = YesNo(!isHeaderHidden());
    } else if (name == u"ラベル編集") {
      // Reads back as "1" or "0", the same texts the setter compares against.
      result = editing_.automatic ? Text(u"1") : Text(u"0");
    } else if (name == u"ラベル編集後") {
      result = editing_.finished;
    } else if (name == u"ラベル編集中止") {
      result = YesNo(editing_.cancel);
    } else if (name == u"内容") {
      result = Value();
    } else if (name == u"チェック") {
      result = YesNo(currentItem() != nullptr && currentItem()->checkState(0) == Qt::Checked);
    } else if (name == u"番号") {
      // The 1-based position of the current row, or 0 when there is none.
      result = Number(currentItem() != nullptr ? indexOfTopLevelItem(currentItem()) + 1 : 0);
    } else if (name == u"個数" || name == u"数") {
      result = Number(topLevelItemCount());
    } else if (name == u"一覧") {
      // Each row is joined with escapes and rows are separated by CR LF. When there are at least
      // two rows, the text holds CR LF, so setting 一覧 to it splits it by lines again.
      result.clear();
      const int count = topLevelItemCount();
      for (int i = 0; i < count; ++i) {
        if (i > 0) result += u"\r\n";
        result += Row(*topLevelItem(i));
      }
    } else if (name == u"全内容") {
      result = currentItem() != nullptr ? Row(*currentItem()) : Text();
    } else if (name == u"選択一覧") {
      // Collects only the first column's text of each selected row, joined without escapes.
      std::vector<Text> texts;
      for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isSelected()) texts.push_back(FromQt(topLevelItem(i)->text(0)));
      }
      result = JoinPlain(texts);
    } else if (name == u"カラム一覧") {
      result = JoinPlain(columns_);
    } else if (name == u"カラム幅一覧") {
      std::vector<Text> widths;
      for (size_t i = 0; i < columns_.size(); ++i) widths.push_back(Number(columnWidth(static_cast<int>(i))));
      result = JoinPlain(widths);
    } else if (name == u"透明色") {
      // 透明色 sets both lists to one colour, so large_'s mask is reported.
      result = Number(large_.mask);
    } else if (name == u"詳細一覧" || name == u"並び替え対象") {
      // These names can only be set; kSetOnly lets the caller report that they cannot be read.
      return ViewOutcome::kSetOnly;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 protected:
  // Edits that are not label edits of column 0, or that arrive while an editor is already open, go
  // straight to Qt without the before event.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    if (trigger == QAbstractItemView::NoEditTriggers || index.column() != 0 || state() == EditingState) {
      return QTreeWidget::edit(index, trigger, event);
    }
    // Triggers not enabled by ラベル編集 are refused here, before any event is raised.
    if (!(editTriggers() & trigger)) return false;
    // cancel is cleared before raising, so only a handler that sets ラベル編集中止 during the before
    // event stops the edit.
    editing_.cancel = false;
    raise_(u"のラベル編集直前");
    if (editing_.cancel) return false;
    return QTreeWidget::edit(index, trigger, event);
  }
  // Commits the editor's text, then puts the old text back while the after event runs. Handlers
  // therefore see the old 内容 and the new text as ラベル編集後. The new text is applied only if no
  // handler set ラベル編集中止.
  void commitData(QWidget* editor) override {
    QTreeWidgetItem* item = currentItem();
    // The item is taken as the current one and its text is read before Qt commits, so the old text
    // can be restored.
    const QString before = item != nullptr ? item->text(0) : QString();
    QTreeWidget::commitData(editor);
    if (item == nullptr) return;
    const QString after = item->text(0);
    item->setText(0, before);
    editing_.finished = FromQt(after);
    editing_.cancel = false;
    raise_(u"のラベル編集直後");
    if (!editing_.cancel) item->setText(0, after);
  }

 private:
  // Maps the four flag names to slots 1 to 4 of flags_; slot 0 belongs to 行全体選択. Any other name
  // also gives 4, so callers pass only the four names.
  static int FlagIndex(TextView name) {
    if (name == u"補助線") return 1;
    if (name == u"自動選択") return 2;
    if (name == u"強調表示") return 3;
    return 4;
  }
  // Look 3 shows the header and every column; the other looks hide them, leaving column 0. Look 0
  // uses 32×32 icons from large_, and the others use 16×16 icons from small_.
  void ApplyLook() {
    const bool details = look_ == 3;
    setHeaderHidden(!details);
    setIconSize(look_ == 0 ? QSize(32, 32) : QSize(16, 16));
    for (int column = 1; column < columnCount(); ++column) setColumnHidden(column, !details);
    RefreshIcons();
  }
  // At least one column always remains; with no captions it is a single column with an empty
  // label.
  void ShowColumns() {
    const int count = std::max<int>(1, static_cast<int>(columns_.size()));
    setColumnCount(count);
    QStringList labels;
    for (const Text& caption : columns_) labels << ToQt(caption);
    if (labels.isEmpty()) labels << QString();
    setHeaderLabels(labels);
    // ApplyLook runs again so the new columns are hidden or shown to match the look.
    ApplyLook();
  }
  void AddColumn(const Text& caption) {
    columns_.push_back(caption);
    ShowColumns();
  }
  // A picture "file,index" is loaded twice, as ",大" into large_ and as ",小" into small_, so one
  // number serves both icon roles.
  int AddIcon(const Text& picture) {
    if (picture.empty()) return 0;
    const std::vector<Text> parts = engine::SplitList(picture, nullptr);
    const Text file = parts.empty() ? picture : engine::UnescapeItem(parts[0]);
    const Text number = parts.size() > 1 ? engine::UnescapeItem(parts[1]) : Text(u"0");
    // If the large picture fails to load, nothing is added to small_. The number returned is
    // large_'s picture count after the add.
    if (large_.Add(file + u"," + number + u",大", {}) == 0) return 0;
    small_.Add(file + u"," + number + u",小", {});
    return static_cast<int>(large_.images.size());
  }
  void RefreshIcons() {
    for (int i = 0; i < topLevelItemCount(); ++i) ShowIcon(*topLevelItem(i));
  }
  // Reads the picture number for the current look. A number of 0 leaves whatever icon the item
  // already had.
  void ShowIcon(QTreeWidgetItem& item) {
    const int number = item.data(0, look_ == 0 ? kLargeIconRole : kSmallIconRole).toInt();
    if (number != 0) item.setIcon(0, (look_ == 0 ? large_ : small_).Icon(number));
  }
  // With check boxes on, the box shows the state stored in Qt::UserRole. With them off, clearing
  // CheckStateRole removes the box entirely.
  void ShowCheck(QTreeWidgetItem& item) {
    if (checkBoxes_) {
      item.setCheckState(0, item.data(0, Qt::UserRole).toBool() ? Qt::Checked : Qt::Unchecked);
    } else {
      item.setData(0, Qt::CheckStateRole, QVariant());
    }
  }
  // The stored state is updated even while boxes are hidden, so it shows once they are turned on.
  // filling_ stops the itemChanged handler from raising チェック.
  void SetChecked(QTreeWidgetItem& item, bool checked) {
    filling_ = true;
    item.setData(0, Qt::UserRole, checked);
    if (checkBoxes_) item.setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
  }
  // A line read as a list: the text and key, then as many sub-items as there are columns after the first.
  QTreeWidgetItem* MakeItem(const std::vector<Text>& items, int image) {
    // The key is fixed from the first text when the row is made. Setting 内容 later changes the
    // shown text but not the key, so key selectors still find the row by its first text.
    auto* item = new QTreeWidgetItem;
    const Text& text = items.empty() ? Text() : items[0];
    item->setText(0, ToQt(text));
    item->setData(0, kKeyRole, ToQt(text));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Cells beyond the defined columns are dropped. With columns {A,B,C}, the cells "x,y,z,w" keep
    // x, y and z.
    const size_t subItems = columns_.empty() ? 0 : columns_.size() - 1;
    for (size_t i = 1; i < items.size() && i <= subItems; ++i) item->setText(static_cast<int>(i), ToQt(items[i]));
    // The same number goes into both icon roles because AddIcon fills both image lists.
    if (image != 0) {
      item->setData(0, kLargeIconRole, image);
      item->setData(0, kSmallIconRole, image);
    }
    return item;
  }
  // The line is split as a list into cells before appending.
  void Append(const Text& line, int image) { Append(engine::ListToItems(line), image); }
  void Append(const std::vector<Text>& items, int image) {
    // filling_ covers addTopLevelItem and ShowCheck so their itemChanged signals raise no events.
    filling_ = true;
    QTreeWidgetItem* item = MakeItem(items, image);
    addTopLevelItem(item);
    ShowIcon(*item);
    ShowCheck(*item);
    filling_ = false;
  }
  // Replaces all rows. The new rows get no icons (image 0).
  void Fill(const PropertyValue& value, bool byLines) {
    filling_ = true;
    setUpdatesEnabled(false);
    clear();
    const Text& text = value.text;
    std::vector<Text> lines;
    // For example, "a,b" without CR LF gives two rows, a and b, while "a,b\r\nc" gives one row
    // with a and b and another row with c.
    if (byLines || text.find(u"\r\n") != Text::npos) {
      lines = engine::SplitLines(text);
    } else {
      // Each list item is escaped again so ListToItems in MakeItem reads it back as one cell,
      // keeping any comma inside the item.
      for (const Text& item : ListItems(value)) lines.push_back(engine::EscapeItem(item));
    }
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const Text& line : lines) items.push_back(MakeItem(engine::ListToItems(line), 0));
    addTopLevelItems(items);
    // New rows have no stored state, so when boxes are shown they start unchecked.
    if (checkBoxes_) {
      for (QTreeWidgetItem* item : items) ShowCheck(*item);
    }
    setUpdatesEnabled(true);
    filling_ = false;
  }
  // Joins cells with escapes: the first column plus one per extra column, empty texts included.
  Text Row(const QTreeWidgetItem& item) const {
    std::vector<Text> cells{FromQt(item.text(0))};
    const size_t subItems = columns_.empty() ? 0 : columns_.size() - 1;
    for (size_t i = 1; i <= subItems; ++i) cells.push_back(FromQt(item.text(static_cast<int>(i))));
    return JoinEscaped(cells);
  }
  // kIndex counts top-level rows from 1. kKey compares against the key fixed at creation, and the
  // first match wins when keys repeat.
  QTreeWidgetItem* Select(const ItemSelector& selector) {
    switch (selector.kind) {
      case ItemSelector::kIndex:
        return selector.index >= 1 && selector.index <= topLevelItemCount() ? topLevelItem(selector.index - 1) : nullptr;
      case ItemSelector::kSelected: return currentItem();
      case ItemSelector::kKey:
        for (int i = 0; i < topLevelItemCount(); ++i) {
          if (topLevelItem(i)->data(0, kKeyRole).toString() == ToQt(selector.key)) return topLevelItem(i);
        }
        return nullptr;
    }
    return nullptr;
  }
  // Reads an item selector as a column. An index counts columns from 1, so 2番目 gives column 1. Any
  // other selector compares its key with the captions exactly. Returns -1 when there is no match.
  int ColumnNamed(const ItemSelector& selector) const {
    if (selector.kind == ItemSelector::kIndex) {
      return selector.index >= 1 && selector.index <= static_cast<int>(columns_.size()) ? selector.index - 1 : -1;
    }
    const auto found = std::find(columns_.begin(), columns_.end(), selector.key);
    return found == columns_.end() ? -1 : static_cast<int>(found - columns_.begin());
  }
  // *column*の見出しの*p* and *column*のカラムの*p*.
  std::optional<std::pair<int, Text>> ColumnPath(const ItemPath& path) const {
    for (TextView word : {TextView(u"見出しの"), TextView(u"カラムの")}) {
      if (path.property.starts_with(word)) return std::make_pair(ColumnNamed(path.item), path.property.substr(word.size()));
    }
    return std::nullopt;
  }
  ViewOutcome SetItemPath(const ItemPath& path, const ViewRequest& request, Text& detail) {
    const PropertyValue& value = request.value;
    if (const auto column = ColumnPath(path)) {
      if (column->first < 0) {
        detail = path.item.written;
        return ViewOutcome::kNoSuchItem;
      }
      const int c = column->first;
      if (column->second == u"内容") {
        // Updates both the stored caption and the header label.
        columns_[c] = value.text;
        headerItem()->setText(c, ToQt(value.text));
      } else if (column->second == u"幅") {
        if (const std::optional<int> width = Whole(value); width && *width >= 0) setColumnWidth(c, *width);
      } else if (column->second == u"順番") {
        // place is a visual position counted from 0. moveSection moves the column from its current
        // visual slot to that place.
        if (const std::optional<int> place = Whole(value); place && *place >= 0 && *place < columnCount()) {
          header()->moveSection(header()->visualIndex(c), *place);
        }
      } else if (column->second == u"表示位置") {
        // The alignment is applied to the header and to that cell in every existing row; rows
        // added later keep Qt's default.
        if (const std::optional<int> choice = Choice(kColumnAlignments, value); choice && *choice >= 0 && *choice < 3) {
          const Qt::Alignment align = *choice == 1 ? Qt::AlignRight : *choice == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
          headerItem()->setTextAlignment(c, align | Qt::AlignVCenter);
          for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setTextAlignment(c, align | Qt::AlignVCenter);
        }
      } else {
        detail = column->second;
        return ViewOutcome::kNoSuchProperty;
      }
      return ViewOutcome::kDone;
    }
    // When no row matches, the selector is reported as it was written, for the caller's message.
    QTreeWidgetItem* item = Select(path.item);
    if (item == nullptr) {
      detail = path.item.written;
      return ViewOutcome::kNoSuchItem;
    }
    const TextView p = path.property;
    if (p == u"内容") {
      item->setText(0, ToQt(value.text));
    } else if (p == u"チェック") {
      SetChecked(*item, Yes(value));
    } else if (p == u"番号") {
      return ViewOutcome::kReadOnly;
    } else if (p == u"大きいアイコン" || p == u"小さいアイコン") {
      const bool large = p == u"大きいアイコン";
      // A numeric value is taken as a picture number already loaded. Any other text is loaded as
      // "file,index" through AddIcon into both lists. Only the named role changes.
      int number = Whole(value).value_or(0);
      if (!engine::IsNumericText(value.text)) number = AddIcon(value.text);
      item->setData(0, large ? kLargeIconRole : kSmallIconRole, number);
      ShowIcon(*item);
    } else if (p == u"太字") {
      // Bold and colour apply to every column of the row.
      for (int c = 0; c < columnCount(); ++c) {
        QFont font = item->font(c);
        font.setBold(Yes(value));
        item->setFont(c, font);
      }
    } else if (p == u"色") {
      const QColor colour = ToQColor(ReadColourText(value.text));
      for (int c = 0; c < columnCount(); ++c) item->setForeground(c, colour);
    } else if (p == u"隠し表示") {
      // Ghost rows are shown in grey. Turning the flag off sets black, replacing any 色 set before.
      item->setData(0, kGhostRole, Yes(value));
      for (int c = 0; c < columnCount(); ++c) item->setForeground(c, Yes(value) ? QColor(Qt::gray) : QColor(Qt::black));
    } else if (p == u"ヒント") {
      item->setToolTip(0, ToQt(value.text));
    } else if (p == u"情報") {
      item->setData(0, kInfoRole, ToQt(value.text));
    } else if (p == u"全内容") {
      // Cells fill the first column and each sub-item in turn; columns without a cell are cleared.
      const std::vector<Text> cells = ListItems(value);
      const int subItems = static_cast<int>(columns_.empty() ? 0 : columns_.size() - 1);
      for (int c = 0; c <= subItems; ++c) {
        item->setText(c, c < static_cast<int>(cells.size()) ? ToQt(cells[c]) : QString());
      }
    } else {
      detail = path.property;
      return ViewOutcome::kNoSuchProperty;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetItemPath(const ItemPath& path, Text& result, Text& detail) {
    if (const auto column = ColumnPath(path)) {
      if (column->first < 0) {
        detail = path.item.written;
        return ViewOutcome::kNoSuchItem;
      }
      const int c = column->first;
      if (column->second == u"内容") {
        result = columns_[c];
      } else if (column->second == u"幅") {
        result = Number(columnWidth(c));
      } else if (column->second == u"順番" || column->second == u"表示項目") {
        // Reports the visual position counted from 0. 表示項目 reads the same as 順番 but cannot be set.
        result = Number(header()->visualIndex(c));
      } else if (column->second == u"表示位置") {
        const Qt::Alignment align = Qt::Alignment(headerItem()->textAlignment(c));
        // Right is checked before centre, and left is reported when neither flag is set.
        result = ChoiceText(kColumnAlignments, align & Qt::AlignRight ? 1 : align & Qt::AlignHCenter ? 2 : 0);
      } else {
        detail = column->second;
        return ViewOutcome::kNoSuchProperty;
      }
      return ViewOutcome::kDone;
    }
    QTreeWidgetItem* item = Select(path.item);
    if (item == nullptr) {
      detail = path.item.written;
      return ViewOutcome::kNoSuchItem;
    }
    const TextView p = path.property;
    if (p == u"内容") {
      result = FromQt(item->text(0));
    } else if (p == u"チェック") {
      // Reads the stored state, which is kept even while check boxes are hidden.
      result = YesNo(item->data(0, Qt::UserRole).toBool());
    } else if (p == u"番号") {
      result = Number(indexOfTopLevelItem(item) + 1);
    } else if (p == u"大きいアイコン") {
      result = Number(item->data(0, kLargeIconRole).toInt());
    } else if (p == u"小さいアイコン") {
      result = Number(item->data(0, kSmallIconRole).toInt());
    } else if (p == u"太字") {
      // Item flags read back as True or False, while the control's flags use 1 or 0.
      result = TrueFalse(item->font(0).bold());
    } else if (p == u"色") {
      result = Number(FromQColor(item->foreground(0).color()));
    } else if (p == u"隠し表示") {
      result = TrueFalse(item->data(0, kGhostRole).toBool());
    } else if (p == u"ヒント") {
      result = FromQt(item->toolTip(0));
    } else if (p == u"情報") {
      result = FromQt(item->data(0, kInfoRole).toString());
    } else if (p == u"全内容") {
      std::vector<Text> cells{FromQt(item->text(0))};
      const int subItems = static_cast<int>(columns_.empty() ? 0 : columns_.size() - 1);
      for (int c = 1; c <= subItems; ++c) cells.push_back(FromQt(item->text(c)));
      // Joined without escapes, unlike the control-level 全内容, which uses Row.
      result = JoinPlain(cells);
    } else {
      detail = path.property;
      return ViewOutcome::kNoSuchProperty;
    }
    return ViewOutcome::kDone;
  }

  // Called with an event-name suffix, such as をクリック, whenever the view reports an event.
  EventRaiser raise_;
  std::vector<Text> columns_;
  ImageList large_;
  ImageList small_;
  LabelEditing editing_;
  int look_ = 0;
  // See FlagIndex for the meaning of each slot.
  bool flags_[5] = {};
  bool checkBoxes_ = false;
  // True while this class changes items itself, so itemChanged raises no event then.
  bool filling_ = false;
  // -1 means no sort yet, so the first 並び替え対象 always sorts ascending.
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// --- Tree view ----------------------------------------------------------------------------------------------------

class TreeView final : public QTreeWidget, public ControlWidget {
 public:
  // A headerless, single-column tree. Its image list starts with two pictures keyed Folder1 and
  // Folder2, used for collapsed and expanded folder nodes.
  TreeView(QWidget* parent, const EventRaiser& raise) : QTreeWidget(parent), raise_(raise) {
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    images_.mask = MakeColour(128, 128, 0);
    // These become numbers 1 and 2 when both load. If one fails to load, its key is absent, Find
    // gives 0, and folders get an empty icon.
    images_.Add(u"shell32.dll,3,小", u"Folder1");
    images_.Add(u"shell32.dll,4,小", u"Folder2");
    connect(this, &QTreeWidget::itemClicked, this, [this] { raise_(u"をクリック"); });
    // Folder nodes swap between the Folder2 and Folder1 icons as they expand and collapse. The
    // events are raised only outside filling_.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
      if (item->data(0, kFolderRole).toBool()) item->setIcon(0, images_.Icon(images_.Find(u"Folder2")));
      if (!filling_) raise_(u"を展開");
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
      if (item->data(0, kFolderRole).toBool()) item->setIcon(0, images_.Icon(images_.Find(u"Folder1")));
      if (!filling_) raise_(u"を折りたたむ");
    });
    // Every item change outside filling_ raises チェック, without looking at what changed.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
      if (!filling_) raise_(u"をチェック");
    });
  }
  QWidget* Self() override { return this; }
  std::vector<QWidget*> InputWidgets() override { return {viewport()}; }
  // Without a current item the value is empty text.
  Text Value() const override { return currentItem() ? FromQt(currentItem()->text(0)) : Text(); }

  // path must be the full key of an existing node. The new node's key is path, separator_ and
  // item; its caption is item.
  ViewOutcome AddViewItem(const Text& path, const Text& item, const Text& picture, const Text& role,
                          Text& detail) override {
    // The 絵 role adds nothing to a tree.
    if (role == u"絵") return ViewOutcome::kDone;
    // A picture text already loaded without a key is reused rather than loaded again.
    const int image = picture.empty() ? 0 : images_.Add(picture, {});
    QTreeWidgetItem* parent = nullptr;
    if (!path.empty()) {
      // A missing parent fails with a message naming the path. No folders are created here, unlike
      // AddViewItems.
      parent = nodes_.count(path) ? nodes_[path] : nullptr;
      if (parent == nullptr) {
        detail = u"「" + path + u"」と言う項目は、ありません。";
        return ViewOutcome::kFailed;
      }
    }
    // Keys are full paths, and a key names one node only.
    if (const Text key = path.empty() ? item : path + separator_ + item; nodes_.count(key)) {
      detail = u"「" + key + u"」はすでにあります。";
      return ViewOutcome::kFailed;
    }
    setUpdatesEnabled(false);
    // Added as a leaf, not a folder, so it gets no folder icons even if children are added under
    // it later.
    AddNode(parent, path.empty() ? item : path + separator_ + item, item, image, false);
    setUpdatesEnabled(true);
    return ViewOutcome::kDone;
  }
  bool AddViewItems(const Text& path, const Text& list, const Text& picture) override {
    const int image = picture.empty() ? 0 : images_.Add(picture, {});
    setUpdatesEnabled(false);
    // Each list item is a path under `path`. Folders along it are created as needed and existing
    // ones reused, while a duplicate leaf is skipped without a message. For example, path "A" with
    // the items "B\c" and "d" gives the folders A and A\B, and the leaves A\B\c and A\d.
    for (const Text& item : engine::ListToItems(list)) AddPath(path.empty() ? item : path + separator_ + item, image);
    setUpdatesEnabled(true);
    return true;
  }
  bool RemoveViewItem(int n) override {
    // n counts nodes from 1 in pre-order, parents before their children, as
    // QTreeWidgetItemIterator walks them.
    const std::vector<QTreeWidgetItem*> all = AllNodes();
    if (n >= 1 && n <= static_cast<int>(all.size())) Forget(all[n - 1]);
    return true;
  }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text& detail) override {
    // A node path splits at the last の, unlike the list view, because a node key may itself hold
    // の.
    if (const std::optional<ItemPath> path = SplitNodePath(request)) return SetNode(*path, request.value, detail);
    const TextView name = request.property;
    const PropertyValue& value = request.value;
    if (name == u"内容" || name == u"選択") {
      // Selects by full path. An unknown path leaves the selection as it is.
      if (auto found = nodes_.find(value.text); found != nodes_.end()) setCurrentItem(found->second);
    } else if (name == u"チェック") {
      if (currentItem() != nullptr) SetCheck(*currentItem(), Yes(value));
    } else if (name == u"一覧") {
      // clear() deletes every item, so nodes_ is emptied with it to keep no stale pointers.
      // filling_ masks the signals raised while the nodes are rebuilt.
      filling_ = true;
      setUpdatesEnabled(false);
      clear();
      nodes_.clear();
      for (const Text& item : ListItems(value)) AddPath(item, 0);
      setUpdatesEnabled(true);
      filling_ = false;
    } else if (name == u"強調表示") {
      // hotTracking_ and fullRow_ are only stored and read back.
      hotTracking_ = Yes(value);
    } else if (name == u"チェックボックス") {
      checkBoxes_ = Yes(value);
      filling_ = true;
      // ShowCheck acts only when checkBoxes_ is now true.
      for (QTreeWidgetItem* node : AllNodes()) ShowCheck(*node);
      filling_ = false;
    } else if (name == u"行全体選択") {
      fullRow_ = Yes(value);
    } else if (name == u"ラベル編集") {
      // Only the exact text "1" turns label editing on.
      editing_.automatic = value.text == u"1";
    } else if (name == u"ラベル編集中止") {
      editing_.cancel = Yes(value);
    } else if (name == u"透明色") {
      // The mask applies to pictures loaded afterwards, including new folder pictures.
      images_.mask = ReadColourText(value.text);
    } else if (name == u"区切り文字") {
      // An empty separator is ignored. Keys already made keep the separator they were built with.
      if (!value.text.empty()) separator_ = value.text;
    } else if (name == u"フォルダアイコン") {
      // Up to two pictures replace the Folder1 and Folder2 pictures; Add moves each key to the new
      // image. Every folder node is then re-iconed by its expanded state.
      const std::vector<Text> pictures = engine::SplitList(value.text, nullptr);
      if (pictures.size() >= 1) images_.Add(engine::UnescapeItem(pictures[0]), u"Folder1");
      if (pictures.size() >= 2) images_.Add(engine::UnescapeItem(pictures[1]), u"Folder2");
      for (QTreeWidgetItem* node : AllNodes()) {
        if (node->data(0, kFolderRole).toBool()) {
          node->setIcon(0, images_.Icon(images_.Find(node->isExpanded() ? u"Folder2" : u"Folder1")));
        }
      }
    } else if (name == u"個数" || name == u"番号" || name == u"ラベル編集後") {
      return ViewOutcome::kReadOnly;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text& detail) override {
    if (const std::optional<ItemPath> path = SplitNodePath(request)) return GetNode(*path, result, detail);
    const TextView name = request.property;
    if (name == u"内容" || name == u"選択") {
      result = Value();
    } else if (name == u"チェック") {
      result = YesNo(currentItem() != nullptr && currentItem()->checkState(0) == Qt::Checked);
    } else if (name == u"個数") {
      // Counts every keyed node, folders included.
      result = Number(static_cast<double>(nodes_.size()));
    } else if (name == u"番号") {
      // The current node's position in pre-order, counted from 1, or 0 when none is current.
      const std::vector<QTreeWidgetItem*> all = AllNodes();
      const auto found = std::find(all.begin(), all.end(), currentItem());
      result = Number(found == all.end() ? 0 : static_cast<double>(found - all.begin() + 1));
    } else if (name == u"一覧") {
      std::vector<Text> paths;
      // The full paths of all nodes in pre-order, folders included, joined with escapes.
      for (QTreeWidgetItem* node : AllNodes()) paths.push_back(FromQt(node->data(0, kKeyRole).toString()));
      result = JoinEscaped(paths);
    } else if (name == u"強調表示") {
      result = YesNo(hotTracking_);
    } else if (name == u"チェックボックス") {
      result = YesNo(checkBoxes_);
    } else if (name == u"行全体選択") {
      result = YesNo(fullRow_);
    } else if (name == u"ラベル編集") {
      result = editing_.automatic ? Text(u"1") : Text(u"0");
    } else if (name == u"ラベル編集後") {
      result = editing_.finished;
    } else if (name == u"ラベル編集中止") {
      result = YesNo(editing_.cancel);
    } else if (name == u"透明色") {
      result = Number(images_.mask);
    } else if (name == u"区切り文字") {
      result = separator_;
    } else if (name == u"フォルダアイコン") {
      return ViewOutcome::kSetOnly;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 private:
  // Marks folder nodes created by AddPath, which take the Folder1 and Folder2 icons.
  static constexpr int kFolderRole = Qt::UserRole + 6;

  // A node path may itself hold の (a key evaluated from an expression); the property is after the last の.
  std::optional<ItemPath> SplitNodePath(const ViewRequest& request) const {
    const TextView property = request.property;
    // Finds the last の outside bracket pairs. A の at the start or at the end means no path. For
    // example, "A\Bの内容" splits into "A\B" and "内容".
    const size_t at = reader::FindLastOutside(property, u"の", reader::kCommentPairs);
    if (at == TextView::npos || at == 0 || at + 1 >= property.size()) return std::nullopt;
    ItemPath path;
    path.property = Text(reader::TrimSpaces(property.substr(at + 1)));
    const Text written(reader::TrimSpaces(property.substr(0, at)));
    // A key written plainly (A\B\c) names the node as it stands; anything else is evaluated.
    if (nodes_.count(written)) {
      path.item.kind = ItemSelector::kKey;
      path.item.key = written;
      path.item.written = written;
    } else {
      path.item = ReadSelector(written, request);
    }
    return path;
  }
  std::vector<QTreeWidgetItem*> AllNodes() const {
    std::vector<QTreeWidgetItem*> all;
    // The iterator needs a non-const tree; it walks every node in pre-order.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it; ++it) all.push_back(*it);
    return all;
  }
  QTreeWidgetItem* Select(const ItemSelector& selector) {
    switch (selector.kind) {
      // Counts nodes from 1 in pre-order, matching 番号.
      case ItemSelector::kIndex: {
        const std::vector<QTreeWidgetItem*> all = AllNodes();
        return selector.index >= 1 && selector.index <= static_cast<int>(all.size()) ? all[selector.index - 1] : nullptr;
      }
      case ItemSelector::kSelected: return currentItem();
      case ItemSelector::kKey: {
        const auto found = nodes_.find(selector.key);
        return found == nodes_.end() ? nullptr : found->second;
      }
    }
    return nullptr;
  }
  // Collects the node and all its descendants breadth-first so that every key leaves nodes_.
  // Deleting the node in Qt also deletes its children.
  void Forget(QTreeWidgetItem* node) {
    std::vector<QTreeWidgetItem*> gone{node};
    for (size_t i = 0; i < gone.size(); ++i) {
      for (int c = 0; c < gone[i]->childCount(); ++c) gone.push_back(gone[i]->child(c));
    }
    for (QTreeWidgetItem* item : gone) nodes_.erase(FromQt(item->data(0, kKeyRole).toString()));
    delete node;
  }
  // Creates a node with its caption and full key. Folder nodes take the Folder1 icon and store no
  // picture number. A leaf with a picture stores its number in Qt::UserRole for 絵. Any map entry
  // under the same key is overwritten, so callers check for it first.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const Text& key, const Text& caption, int image, bool folder) {
    auto* node = new QTreeWidgetItem;
    node->setText(0, ToQt(caption));
    node->setData(0, kKeyRole, ToQt(key));
    node->setData(0, kFolderRole, folder);
    if (folder) {
      node->setIcon(0, images_.Icon(images_.Find(u"Folder1")));
    } else if (image != 0) {
      node->setIcon(0, images_.Icon(image));
      node->setData(0, Qt::UserRole, image);
    }
    if (parent != nullptr) {
      parent->addChild(node);
    } else {
      addTopLevelItem(node);
    }
    ShowCheck(*node);
    nodes_[key] = node;
    return node;
  }
  // A path A\B\c: the folder nodes A and A\B as needed, then the leaf c (none when the path ends with the separator).
  void AddPath(const Text& path, int image) {
    QTreeWidgetItem* parent = nullptr;
    size_t start = 0;
    Text key;
    for (;;) {
      // For "A\B\c", the first pass gives the key "A", the second "A\B", and the rest, "c", is the
      // leaf. An existing node with that key becomes the parent, whether it is a folder or a leaf.
      const size_t at = path.find(separator_, start);
      if (at == Text::npos) break;
      const Text part = path.substr(start, at - start);
      key = path.substr(0, at);
      if (const auto found = nodes_.find(key); found != nodes_.end()) {
        parent = found->second;
      } else {
        parent = AddNode(parent, key, part, 0, true);
      }
      start = at + separator_.size();
    }
    const Text leaf = path.substr(start);
    // Nothing is added when the path ends with the separator or the full path already exists.
    if (leaf.empty() || nodes_.count(path)) return;
    AddNode(parent, path, leaf, image, false);
  }
  void ShowCheck(QTreeWidgetItem& node) {
    if (checkBoxes_) {
      // The node's own check state is reapplied as a two-state box, unchecked when it had none.
      node.setCheckState(0, node.data(0, Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    }
  }
  void SetCheck(QTreeWidgetItem& node, bool on) {
    // filling_ keeps the itemChanged handler from raising チェック.
    filling_ = true;
    node.setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
  }
  ViewOutcome SetNode(const ItemPath& path, const PropertyValue& value, Text& detail) {
    QTreeWidgetItem* node = Select(path.item);
    if (node == nullptr) {
      detail = path.item.written;
      return ViewOutcome::kNoSuchItem;
    }
    const TextView p = path.property;
    if (p == u"内容") {
      node->setText(0, ToQt(value.text));
    } else if (p == u"チェック") {
      SetCheck(*node, Yes(value));
    } else if (p == u"絵") {
      // A numeric value is taken as a picture number; any other text is loaded. A result of 0,
      // whether number 0 or a failed load, leaves the icon as it is.
      if (const int image = engine::IsNumericText(value.text) ? Whole(value).value_or(0) : images_.Add(value.text, {})) {
        node->setIcon(0, images_.Icon(image));
        node->setData(0, Qt::UserRole, image);
      }
    } else if (p == u"太字") {
      QFont font = node->font(0);
      font.setBold(Yes(value));
      node->setFont(0, font);
    } else if (p == u"背景") {
      node->setBackground(0, ToQColor(ReadColourText(value.text)));
    } else if (p == u"色") {
      node->setForeground(0, ToQColor(ReadColourText(value.text)));
    } else if (p == u"情報") {
      node->setData(0, kInfoRole, ToQt(value.text));
    } else if (p == u"展開") {
      // setExpanded emits itemExpanded or itemCollapsed, so the folder icon swaps and the event is
      // raised.
      node->setExpanded(Yes(value));
    } else if (p == u"表示") {
      // Only a yes value does anything: it scrolls the node into view.
      if (Yes(value)) scrollToItem(node);
    } else if (p == u"並び替え") {
      // The flag is stored and the children are sorted once now; children added later are not
      // sorted.
      node->setData(0, kSortedRole, Yes(value));
      if (Yes(value)) node->sortChildren(0, Qt::AscendingOrder);
    } else if (p == u"番号" || p == u"パス" || p == u"個数" || p == u"親") {
      return ViewOutcome::kReadOnly;
    } else {
      detail = path.property;
      return ViewOutcome::kNoSuchProperty;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetNode(const ItemPath& path, Text& result, Text& detail) {
    QTreeWidgetItem* node = Select(path.item);
    if (node == nullptr) {
      detail = path.item.written;
      return ViewOutcome::kNoSuchItem;
    }
    const TextView p = path.property;
    if (p == u"内容") {
      result = FromQt(node->text(0));
    } else if (p == u"番号") {
      const std::vector<QTreeWidgetItem*> all = AllNodes();
      // Position in pre-order, counted from 1.
      result = Number(static_cast<double>(std::find(all.begin(), all.end(), node) - all.begin() + 1));
    } else if (p == u"チェック") {
      result = TrueFalse(node->checkState(0) == Qt::Checked);
    } else if (p == u"絵") {
      result = Number(node->data(0, Qt::UserRole).toInt());
    } else if (p == u"太字") {
      result = TrueFalse(node->font(0).bold());
    } else if (p == u"背景") {
      // Colours read back through ColourText, while the list view reports them with Number.
      result = ColourText(FromQColor(node->background(0).color()));
    } else if (p == u"色") {
      result = ColourText(FromQColor(node->foreground(0).color()));
    } else if (p == u"情報") {
      result = FromQt(node->data(0, kInfoRole).toString());
    } else if (p == u"パス") {
      result = FromQt(node->data(0, kKeyRole).toString());
    } else if (p == u"展開") {
      result = TrueFalse(node->isExpanded());
    } else if (p == u"個数") {
      // Counts direct children only.
      result = Number(node->childCount());
    } else if (p == u"表示") {
      bool shown = true;
      // Shown when every ancestor is expanded, so a top-level node always reads True.
      for (QTreeWidgetItem* up = node->parent(); up != nullptr; up = up->parent()) shown = shown && up->isExpanded();
      result = TrueFalse(shown);
    } else if (p == u"並び替え") {
      result = TrueFalse(node->data(0, kSortedRole).toBool());
    } else if (p == u"親") {
      // Reports the key of the top-level ancestor, or the node's own key when it is top-level.
      QTreeWidgetItem* top = node;
      while (top->parent() != nullptr) top = top->parent();
      result = FromQt(top->data(0, kKeyRole).toString());
    } else {
      detail = path.property;
      return ViewOutcome::kNoSuchProperty;
    }
    return ViewOutcome::kDone;
  }

  static constexpr int kSortedRole = Qt::UserRole + 7;
  EventRaiser raise_;
  ImageList images_;
  // Keys are full paths built with separator_; each entry points to a node owned by the tree
  // widget.
  std::unordered_map<Text, QTreeWidgetItem*> nodes_;  // full path -> node
  Text separator_ = u"\\";
  LabelEditing editing_;
  bool hotTracking_ = false;
  bool checkBoxes_ = false;
  bool fullRow_ = false;
  bool filling_ = false;
};

}  // namespace

// Builds one of the two view widgets under parent; any other control type gives nullptr.
QWidget* MakeViewControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  switch (type) {
    case ControlType::kListView: return new ListView(parent, raise);
    case ControlType::kTreeView: return new TreeView(parent, raise);
    default: return nullptr;
  }
}

}  // namespace rvk::gui
