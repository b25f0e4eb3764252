// List boxes, combo boxes, folder lists and drive lists: controls that show items and keep a selected one.
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>

#include <algorithm>

#include "gui/qt/qt_control_parts.h"

namespace rvk::gui {
namespace {

// A single-choice list over QListWidget whose current row is its selection. Any change of that row
// raises the click event, whether it comes from the user or from SetValue, SetAttribute or
// SetItemSelected.
class ListBox final : public QListWidget, public ControlWidget {
 public:
  ListBox(QWidget* parent, EventRaiser raise) : QListWidget(parent) {
    // It starts in single selection; the kMultiSelect attribute switches it to extended selection
    // and back.
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A list's click is the change of its current item, whoever made it.
    connect(this, &QListWidget::currentRowChanged, this, [raise] { raise(u"をクリック"); });
    // Scrolling raises its own event, taken from the vertical scroll bar's value, so a scroll by
    // wheel, keys or code is reported alike.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [raise] { raise(u"を移動"); });
  }
  QWidget* Self() override { return this; }
  // Input is taken at the viewport, where a Qt scroll area receives its mouse events.
  std::vector<QWidget*> InputWidgets() override { return {viewport()}; }
  QPalette::ColorRole ColourRole(gui::ColourRole role) const override {
    // The foreground maps to the text colour role; every other role maps to the base role, which
    // is the list's background.
    return role == gui::ColourRole::kForeground ? QPalette::Text : QPalette::Base;
  }
  // With no current item, the value is empty text.
  Text Value() const override { return currentItem() != nullptr ? FromQt(currentItem()->text()) : Text(); }
  void SetValue(const Text& value) override {
    // Only an exact match counts. The first of the matches Qt returns becomes current, and text
    // that is not in the list leaves the current item as it was.
    const QList<QListWidgetItem*> found = findItems(ToQt(value), Qt::MatchExactly);
    if (!found.isEmpty()) setCurrentItem(found.front());
  }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    switch (attribute) {
      case Attribute::kSelectedIndex: return currentRow();
      case Attribute::kItemCount: return count();
      case Attribute::kSorted: return isSortingEnabled();
      case Attribute::kMultiSelect: return selectionMode() == QAbstractItemView::ExtendedSelection;
      default: return std::nullopt;
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    switch (attribute) {
      case Attribute::kSelectedIndex:
        // Any index outside -1..count-1 is reported as handled but changes nothing. For 3 items,
        // both 3 and -2 leave the list as it is.
        if (value < -1 || value >= count()) return true;  // out of range: unchanged
        // For -1 the selected marks are cleared first, and setCurrentRow(-1) then leaves no
        // current row.
        if (value == -1) clearSelection();
        setCurrentRow(value);
        return true;
      case Attribute::kSorted:
        // Turning sorting on also sorts the existing items at once; turning it off keeps their
        // present order.
        setSortingEnabled(value != 0);
        if (value != 0) sortItems();
        return true;
      case Attribute::kMultiSelect:
        setSelectionMode(value != 0 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        viewport()->update();
        return true;
      default: return false;
    }
  }
  std::vector<Text> Items() const override {
    std::vector<Text> items;
    for (int i = 0; i < count(); ++i) items.push_back(FromQt(item(i)->text()));
    return items;
  }
  void SetItems(const std::vector<Text>& items) override {
    {
      // The blocker keeps the clearing of the current row from raising a click. Its scope ends
      // before the new items are added.
      const QSignalBlocker quiet(this);
      clear();
    }
    for (const Text& text : items) addItem(ToQt(text));
  }
  void AddItem(const Text& text) override { addItem(ToQt(text)); }
  void RemoveItem(int index) override {
    // takeItem hands the item over to the caller, so it is deleted here; an index out of range
    // does nothing.
    if (index >= 0 && index < count()) delete takeItem(index);
  }
  void SetItemSelected(int index, bool selected) override {
    if (index < 0 || index >= count()) return;
    // The row becomes current first, which raises the click, and then its selected mark is set or
    // cleared. So deselecting leaves the row current but unmarked.
    setCurrentRow(index);
    item(index)->setSelected(selected);
  }
};

// One class serves both the drop-down list and the combo box with an editable text line. With
// NoInsert, pressing Enter in the edit never adds the typed text as an item.
class ComboBox final : public QComboBox, public ControlWidget {
 public:
  ComboBox(bool editable, QWidget* parent, EventRaiser raise) : QComboBox(parent), raise_(std::move(raise)) {
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
      if (WindowShown(this)) raise_(u"をクリック");
    });
    // Only typing changes the text; choosing from the list is a click.
    if (editable) connect(lineEdit(), &QLineEdit::textEdited, this, [this] { raise_(u"が変化"); });
  }
  QWidget* Self() override { return this; }
  std::vector<QWidget*> InputWidgets() override {
    // A drop-down list has no line edit, so it offers no input widget.
    if (lineEdit() != nullptr) return {lineEdit()};
    return {};
  }
  QPalette::ColorRole ColourRole(gui::ColourRole role) const override {
    return role == gui::ColourRole::kForeground ? QPalette::Text : QPalette::Base;
  }
  Text Value() const override { return FromQt(currentText()); }
  void SetValue(const Text& value) override {
    if (isEditable()) {
      // In an editable box the text is set directly, even when no item matches. The change event
      // is raised here by hand, because textEdited fires only for typing.
      setEditText(ToQt(value));
      raise_(u"が変化");
      return;
    }
    // A drop-down list takes only an exact item text; anything else leaves the selection as it
    // was.
    const int found = findText(ToQt(value), Qt::MatchExactly);
    if (found >= 0) setCurrentIndex(found);
  }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    switch (attribute) {
      case Attribute::kSelectedIndex: return currentIndex();
      case Attribute::kItemCount: return count();
      // Sorting lives in sorted_, since QComboBox has no sorted flag; AddItem reads it to decide
      // where a new item goes.
      case Attribute::kSorted: return sorted_;
      case Attribute::kMultiSelect: return 0;
      default: return std::nullopt;
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    switch (attribute) {
      case Attribute::kSelectedIndex:
        // -1 is allowed and leaves nothing selected; values out of range are ignored but still
        // reported as handled.
        if (value >= -1 && value < count()) setCurrentIndex(value);
        return true;
      case Attribute::kSorted:
        sorted_ = value != 0;
        // Turning sorting on sorts the present items once, through the model's first column. Items
        // added later stay in order because AddItem inserts them in place.
        if (sorted_) model()->sort(0);
        return true;
      case Attribute::kMultiSelect: return true;  // a combo box chooses one item
      default: return false;
    }
  }
  std::vector<Text> Items() const override {
    std::vector<Text> items;
    for (int i = 0; i < count(); ++i) items.push_back(FromQt(itemText(i)));
    return items;
  }
  void SetItems(const std::vector<Text>& items) override {
    const QSignalBlocker quiet(this);
    clear();
    // Each item goes through AddItem, so a sorted box inserts it in order. setCurrentIndex(-1)
    // then leaves nothing selected, and the blocker keeps the whole refill from raising a click.
    for (const Text& text : items) AddItem(text);
    setCurrentIndex(-1);
  }
  void AddItem(const Text& text) override {
    const QString item = ToQt(text);
    int at = count();
    if (sorted_) {
      // The new item goes after every item that compares less than or equal to it in QString
      // order. For example, adding "b" to "a","b","c" puts it at index 2, after the existing "b".
      at = 0;
      while (at < count() && itemText(at) <= item) ++at;
    }
    // Adding selects nothing and clicks nothing: Qt would choose the first item of an empty box by itself.
    const QSignalBlocker quiet(this);
    // Both the empty selection and the typed text are read before the insertion, which could
    // change them.
    const bool noneSelected = currentIndex() < 0;
    const QString typed = isEditable() ? currentText() : QString();
    insertItem(at, item);
    if (noneSelected) {
      // Restores the empty selection, and the typed text that choosing the first item would have
      // replaced.
      setCurrentIndex(-1);
      if (isEditable()) setEditText(typed);
    }
  }
  void RemoveItem(int index) override {
    if (index >= 0 && index < count()) removeItem(index);
  }
  void SetItemSelected(int index, bool selected) override {
    // Only selecting has an effect; deselecting leaves the current item as it is.
    if (selected && index >= 0 && index < count()) setCurrentIndex(index);
  }
  // A combo box with text entry takes text at its caret; a drop-down list has no text to put it in.
  bool SetTextAttribute(TextAttribute attribute, const Text& value) override {
    if (attribute != TextAttribute::kSelectedText || lineEdit() == nullptr) return false;
    // QLineEdit::insert replaces any selected part of the edit's text with the value.
    lineEdit()->insert(ToQt(value));
    return true;
  }

 private:
  EventRaiser raise_;
  bool sorted_ = false;
};

// The subfolders of one folder; opening one (double click or Enter) shows its subfolders, Backspace goes up.
class FolderList final : public QListWidget, public ControlWidget {
 public:
  FolderList(QWidget* parent, EventRaiser raise) : QListWidget(parent), raise_(std::move(raise)) {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
      // Activation joins the item's name to the shown folder, and Open then shows that subfolder
      // and raises the click.
      Open(QDir(folder_).filePath(item->text()));
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { raise_(u"を移動"); });
    // The list starts at the process's current directory.
    Show(QDir::currentPath());
  }
  QWidget* Self() override { return this; }
  std::vector<QWidget*> InputWidgets() override { return {viewport()}; }
  // The value is the shown folder, in native separators, not the item chosen in the list.
  Text Value() const override { return FromQt(QDir::toNativeSeparators(folder_)); }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    if (attribute == Attribute::kSelectedIndex) return currentRow();
    if (attribute == Attribute::kItemCount) return count();
    return std::nullopt;
  }
  bool SetAttribute(Attribute attribute, int value) override {
    if (attribute != Attribute::kSelectedIndex) return false;
    // Selecting a row does not open it. Only activation, Backspace or the folder text attribute
    // change the folder.
    if (value >= -1 && value < count()) setCurrentRow(value);
    return true;
  }
  std::optional<Text> GetTextAttribute(TextAttribute attribute) const override {
    if (attribute != TextAttribute::kFolder) return std::nullopt;
    return Value();
  }
  bool SetTextAttribute(TextAttribute attribute, const Text& value) override {
    if (attribute != TextAttribute::kFolder) return false;
    // A relative value is resolved against the shown folder, so ".." goes up one level; an
    // absolute value replaces the folder.
    Open(QDir(folder_).absoluteFilePath(ToQt(value)));
    return true;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Backspace) {
      QDir up(folder_);
      // At the root cdUp fails and nothing happens. Backspace never reaches the list's own key
      // handling.
      if (up.cdUp()) Open(up.absolutePath());
      return;
    }
    QListWidget::keyPressEvent(event);
  }

 private:
  // A folder that does not exist leaves the list as it was.
  void Open(const QString& path) {
    const QDir dir(path);
    // Both sides are cleaned absolute paths, so another spelling of the folder already shown
    // counts as the same folder and raises nothing.
    if (!dir.exists() || QDir::cleanPath(dir.absolutePath()) == folder_) return;
    Show(dir.absolutePath());
    // The click is raised after the list is refilled, so a handler that reads the value sees the
    // new folder.
    raise_(u"をクリック");
  }
  void Show(const QString& path) {
    folder_ = QDir::cleanPath(path);
    // The list's own signals stay quiet while it is cleared and refilled.
    const QSignalBlocker quiet(this);
    clear();
    // Only subfolders are listed, without . and .., sorted by name ignoring case.
    addItems(QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    setToolTip(QDir::toNativeSeparators(folder_));
  }

  EventRaiser raise_;
  QString folder_;
};

// The roots of the mounted file systems, "/" first.
QStringList DriveRoots() {
  // "/" goes in first and stays first, because only the entries after it are sorted.
  QStringList roots{QStringLiteral("/")};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // Volumes that are invalid, not ready, or not backed by a /dev device are left out. A root
    // path already in the list is not added twice.
    if (!volume.isValid() || !volume.isReady() || !volume.device().startsWith("/dev/")) continue;
    if (!roots.contains(volume.rootPath())) roots.push_back(volume.rootPath());
  }
  std::sort(roots.begin() + 1, roots.end());
  return roots;
}

// A drop-down of DriveRoots, filled once when the control is built.
class DriveList final : public QComboBox, public ControlWidget {
 public:
  DriveList(QWidget* parent, EventRaiser raise) : QComboBox(parent) {
    addItems(DriveRoots());
    // The signal is connected after the items are added, so filling the list raises no click.
    connect(this, &QComboBox::currentIndexChanged, this, [raise] { raise(u"をクリック"); });
  }
  QWidget* Self() override { return this; }
  Text Value() const override { return FromQt(currentText()); }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    if (attribute == Attribute::kSelectedIndex) return currentIndex();
    if (attribute == Attribute::kItemCount) return count();
    return std::nullopt;
  }
  bool SetAttribute(Attribute attribute, int value) override {
    if (attribute != Attribute::kSelectedIndex) return false;
    // Unlike the other lists, -1 is refused here, so once there is a drive, one stays selected.
    if (value >= 0 && value < count()) setCurrentIndex(value);
    return true;
  }
  std::optional<Text> GetTextAttribute(TextAttribute attribute) const override {
    if (attribute != TextAttribute::kDrive) return std::nullopt;
    return Value();
  }
  bool SetTextAttribute(TextAttribute attribute, const Text& value) override {
    if (attribute != TextAttribute::kDrive) return false;
    // Only an exact root text is chosen. Any other text leaves the selection as it was and is
    // still reported as handled.
    const int found = findText(ToQt(value), Qt::MatchExactly);
    if (found >= 0) setCurrentIndex(found);
    return true;
  }
};

}  // namespace

// Returns a new widget owned by parent under Qt's parent-child rules. Types that are not list
// controls give nullptr.
QWidget* MakeListControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  switch (type) {
    case ControlType::kList: return new ListBox(parent, raise);
    case ControlType::kDropDownList: return new ComboBox(false, parent, raise);
    case ControlType::kComboBox: return new ComboBox(true, parent, raise);
    case ControlType::kFolderList: return new FolderList(parent, raise);
    case ControlType::kDriveList: return new DriveList(parent, raise);
    default: return nullptr;
  }
}

}  // namespace rvk::gui
