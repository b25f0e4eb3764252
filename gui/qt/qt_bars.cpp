// Status bars, progress bars, sliders, tab strips and toolbars, with their properties and items.
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QTime>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "gui/qt/qt_common_attributes.h"
#include "gui/qt/qt_control_parts.h"
#include "gui/qt/qt_view_support.h"

namespace rvk::gui {
namespace {

using namespace view;

// The position of a word in each of these arrays is the number a control stores and reads back;
// here 0 gives a panel a fixed width, 1 lets it take the free width, and 2 keeps its minimum width
// without stretching (see Arrange).
constexpr TextView kPanelSizing[] = {u"標準", u"均等", u"自動"};
// Index 0, 1 and 2 become left, centred and right text in Arrange.
constexpr TextView kPanelAlignment[] = {u"左側", u"中央", u"右側"};
// Index 0 is horizontal and 1 vertical, for both the progress bar and the slider.
constexpr TextView kOrientations[] = {u"水平", u"垂直"};
// Only stored and read back through look_; the bar's drawing does not change with it.
constexpr TextView kProgressLooks[] = {u"枠", u"棒"};
// Same order as kPositions in Slider, so the index picks the QSlider tick position directly.
constexpr TextView kTickPlaces[] = {u"下", u"上", u"両側", u"なし"};
constexpr TextView kTextPlaces[] = {u"上", u"下"};
// Same order as kShapes in TabStrip; place_ keeps the index for LayOut and ClientArea.
constexpr TextView kTabPlaces[] = {u"上側", u"下側", u"左側", u"右側"};
// Only index 0 draws the tab bar's base line.
constexpr TextView kTabLooks[] = {u"標準", u"ボタン", u"フラット"};
// Passed as the dock attribute; 3 and 4 also turn the toolbar vertical, the rest horizontal.
constexpr TextView kDockPlaces[] = {u"なし", u"上側", u"下側", u"左側", u"右側"};
constexpr TextView kToolbarLooks[] = {u"ボタン", u"フラット"};
// Index 0 puts button text under the icon, 1 beside it.
constexpr TextView kToolbarTextPlaces[] = {u"下側", u"右側"};

// Panel styles: 0 text, 1 caps lock, 2 num lock, 3 insert, 5 time, 6 date, 7 kana lock.
struct PanelWord {
  TextView word;
  int style;
};
// An added status bar item whose text equals one of these words becomes a panel of that style; any
// other text is a plain text panel of style 0.
constexpr PanelWord kPanelWords[] = {{u"大文字ロック", 1}, {u"テンキーロック", 2}, {u"インサートキー", 3},
                                     {u"時間", 5},         {u"日付", 6},           {u"カナロック", 7}};

// --- Status bar ---------------------------------------------------------------------------------------------------

class StatusBar final : public QWidget, public ControlWidget {
 public:
  // The status bar starts with a single empty, stretching panel; later panels are added to its
  // right.
  explicit StatusBar(QWidget* parent) : QWidget(parent) {
    // The row is owned by the widget; Arrange later finds it again through layout().
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    // One panel that takes the free width, along the bottom of the window.
    AddPanel(u"", 0);
    // Sizing 1 gives this panel stretch factor 1, so it fills whatever width the others leave.
    panels_.front().sizing = 1;
    // AddPanel only creates the label; it shows in the row only once Arrange puts it there.
    Arrange();
    SetCommonAttribute(*this, Attribute::kDock, 2);
  }
  QWidget* Self() override { return this; }
  // The control's value is the first panel's text, or empty text when every panel has been
  // removed.
  Text Value() const override { return panels_.empty() ? Text() : FromQt(panels_.front().label->text()); }
  void SetValue(const Text& value) override {
    if (!panels_.empty()) panels_.front().label->setText(ToQt(value));
  }

  // A styled panel starts with empty text because ShowStyle fills it; for example adding "時間"
  // makes a style 5 panel showing the current time such as "9:05".
  ViewOutcome AddViewItem(const Text&, const Text& item, const Text&, const Text&, Text&) override {
    int style = 0;
    for (const PanelWord& word : kPanelWords) {
      if (word.word == item) style = word.style;
    }
    AddPanel(style == 0 ? item : Text(), style);
    Arrange();
    return ViewOutcome::kDone;
  }
  // Items are numbered from 1; a number outside the panels is ignored, yet the call still reports
  // success.
  bool RemoveViewItem(int n) override {
    if (n >= 1 && n <= static_cast<int>(panels_.size())) {
      // Deleting the label also takes it out of the row; Arrange then rebuilds the row from
      // panels_.
      delete panels_[n - 1].label;
      panels_.erase(panels_.begin() + (n - 1));
      Arrange();
    }
    return true;
  }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text& detail) override {
    if (const std::optional<ItemPath> path = SplitItemPath(request, true)) return SetPanel(*path, request.value, detail);
    // 一覧 replaces every panel with plain text panels of default settings, so none stretches and
    // Arrange adds a trailing stretch.
    if (request.property == u"一覧") {
      for (Panel& panel : panels_) delete panel.label;
      panels_.clear();
      for (const Text& item : ListItems(request.value)) AddPanel(item, 0);
      Arrange();
      return ViewOutcome::kDone;
    }
    if (request.property == u"個数") return ViewOutcome::kReadOnly;
    return ViewOutcome::kNotMine;
  }
  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text& detail) override {
    if (const std::optional<ItemPath> path = SplitItemPath(request, true)) return GetPanel(*path, result, detail);
    if (request.property == u"一覧") {
      std::vector<Text> texts;
      for (const Panel& panel : panels_) texts.push_back(FromQt(panel.label->text()));
      result = JoinPlain(texts);
      return ViewOutcome::kDone;
    }
    if (request.property == u"個数") {
      result = Number(static_cast<double>(panels_.size()));
      return ViewOutcome::kDone;
    }
    return ViewOutcome::kNotMine;
  }

 private:
  // One status bar panel: the label it shows plus the settings Arrange applies to it each time the
  // row is rebuilt.
  struct Panel {
    QLabel* label = nullptr;
    int style = 0;
    // Used only while sizing is 0; a stretching or automatic panel takes its width from the
    // layout.
    int width = 96;
    int minimumWidth = 10;
    // 0 draws no frame, 2 a raised frame, any other value a sunken one.
    int bevel = 1;
    int sizing = 0;
    int alignment = 0;
  };

  // The label is a child of the status bar, so it lives until it is deleted here or with the bar.
  void AddPanel(const Text& text, int style) {
    Panel panel;
    panel.label = new QLabel(ToQt(text), this);
    panel.label->setFrameShape(QFrame::Panel);
    panel.label->setFrameShadow(QFrame::Sunken);
    panel.style = style;
    panels_.push_back(panel);
    ShowStyle(panels_.back());
  }
  // Panels of a style show what the style says, as of now.
  static void ShowStyle(Panel& panel) {
    switch (panel.style) {
      case 5: panel.label->setText(QTime::currentTime().toString(QStringLiteral("H:mm"))); break;
      case 6: panel.label->setText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))); break;
      case 1: panel.label->setText(QStringLiteral("CAPS")); break;
      case 2: panel.label->setText(QStringLiteral("NUM")); break;
      case 3: panel.label->setText(QStringLiteral("INS")); break;
      case 7: panel.label->setText(QStringLiteral("KANA")); break;
      default: break;
    }
  }
  // Rebuilds the row from scratch so its order always follows panels_ and every panel's settings
  // take effect.
  void Arrange() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    while (row->count() > 0) delete row->takeAt(0);
    for (Panel& panel : panels_) {
      panel.label->setMinimumWidth(panel.minimumWidth);
      panel.label->setAlignment((panel.alignment == 1   ? Qt::AlignHCenter
                                 : panel.alignment == 2 ? Qt::AlignRight
                                                        : Qt::AlignLeft) |
                                Qt::AlignVCenter);
      panel.label->setFrameShadow(panel.bevel == 2 ? QFrame::Raised : QFrame::Sunken);
      panel.label->setFrameShape(panel.bevel == 0 ? QFrame::NoFrame : QFrame::Panel);
      if (panel.sizing == 0) {
        // A fixed width never goes below the minimum: width 5 with minimum 10 gives a 10 pixel
        // panel.
        panel.label->setFixedWidth(std::max(panel.width, panel.minimumWidth));
      } else {
        // setFixedWidth pinned both limits earlier, so a panel switched to stretching must have
        // its maximum opened up again.
        panel.label->setMinimumWidth(panel.minimumWidth);
        panel.label->setMaximumWidth(QWIDGETSIZE_MAX);
      }
      row->addWidget(panel.label, panel.sizing == 1 ? 1 : 0);
    }
    // Without a stretching panel the free width goes to a trailing stretch, keeping the panels
    // packed to the left.
    if (std::none_of(panels_.begin(), panels_.end(), [](const Panel& p) { return p.sizing == 1; })) row->addStretch(1);
  }
  // Only a numeric selector from 1 to the panel count finds a panel; anything else gives null.
  Panel* PanelAt(const ItemSelector& item) {
    if (item.kind != ItemSelector::kIndex || item.index < 1 || item.index > static_cast<int>(panels_.size())) {
      return nullptr;
    }
    return &panels_[item.index - 1];
  }
  ViewOutcome SetPanel(const ItemPath& path, const PropertyValue& value, Text& detail) {
    Panel* panel = PanelAt(path.item);
    // A missing panel is not an error, so a property on it is set silently to nothing.
    if (panel == nullptr) return ViewOutcome::kDone;  // a panel that does not exist: nothing happens
    const std::optional<int> number = Whole(value);
    if (path.property == u"内容") {
      panel->label->setText(ToQt(value.text));
    } else if (path.property == u"種類") {
      // Any whole number is kept; a style ShowStyle does not know leaves the current text as it
      // is.
      if (number) panel->style = *number;
      ShowStyle(*panel);
    } else if (path.property == u"幅") {
      // Negative widths are ignored, as are values that are not whole numbers.
      if (number && *number >= 0) panel->width = *number;
    } else if (path.property == u"最小幅") {
      if (number && *number >= 0) panel->minimumWidth = *number;
    } else if (path.property == u"立体表示") {
      if (number) panel->bevel = *number;
    } else if (path.property == u"自動調整") {
      if (const std::optional<int> choice = Choice(kPanelSizing, value)) panel->sizing = *choice;
    } else if (path.property == u"場所") {
      if (const std::optional<int> choice = Choice(kPanelAlignment, value)) panel->alignment = *choice;
    } else {
      detail = path.property;
      return ViewOutcome::kNoSuchProperty;
    }
    // Every accepted property, text included, rebuilds the row so the new setting shows.
    Arrange();
    return ViewOutcome::kDone;
  }
  // A missing panel gives success with the result left as it was.
  ViewOutcome GetPanel(const ItemPath& path, Text& result, Text& detail) {
    Panel* panel = PanelAt(path.item);
    if (panel == nullptr) return ViewOutcome::kDone;
    if (path.property == u"内容") {
      result = FromQt(panel->label->text());
    } else if (path.property == u"種類") {
      result = Number(panel->style);
    } else if (path.property == u"幅") {
      // A fixed panel reports its stored width, not the clamped one Arrange applied; other panels
      // report their laid-out width.
      result = Number(panel->sizing == 0 ? panel->width : panel->label->width());
    } else if (path.property == u"最小幅") {
      result = Number(panel->minimumWidth);
    } else if (path.property == u"立体表示") {
      result = Number(panel->bevel);
    } else if (path.property == u"自動調整") {
      result = ChoiceText(kPanelSizing, panel->sizing);
    } else if (path.property == u"場所") {
      result = ChoiceText(kPanelAlignment, panel->alignment);
    } else {
      detail = path.property;
      return ViewOutcome::kNoSuchProperty;
    }
    return ViewOutcome::kDone;
  }

  std::vector<Panel> panels_;
};

// --- Progress bar -------------------------------------------------------------------------------------------------

class ProgressBar final : public QProgressBar, public ControlWidget {
 public:
  // Starts at 0 of 0 to 100 with no percentage text.
  explicit ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
  }
  QWidget* Self() override { return this; }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text&) override {
    const TextView name = request.property;
    const std::optional<int> number = Whole(request.value);
    if (name == u"最大値" || name == u"最高値") {
      // A new maximum must be above the current minimum, and a new minimum below the maximum, so
      // the range never empties; with 0 to 100, a maximum of 0 is ignored.
      if (number && *number > minimum()) setMaximum(*number);
    } else if (name == u"最小値" || name == u"最低値") {
      if (number && *number < maximum()) setMinimum(*number);
    } else if (name == u"数字") {
      // Above the maximum is the maximum; below the minimum the control refuses.
      if (number && *number >= minimum()) setValue(std::min(*number, maximum()));
    } else if (name == u"方向") {
      if (const std::optional<int> choice = Choice(kOrientations, request.value); choice && *choice <= 1) {
        setOrientation(*choice == 0 ? Qt::Horizontal : Qt::Vertical);
      }
    } else if (name == u"見た目" || name == u"スタイル") {
      if (const std::optional<int> choice = Choice(kProgressLooks, request.value); choice && *choice <= 1) {
        look_ = *choice;
      }
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text&) override {
    const TextView name = request.property;
    if (name == u"最大値" || name == u"最高値") {
      result = Number(maximum());
    } else if (name == u"最小値" || name == u"最低値") {
      result = Number(minimum());
    } else if (name == u"数字") {
      result = Number(value());
    } else if (name == u"方向") {
      result = ChoiceText(kOrientations, orientation() == Qt::Horizontal ? 0 : 1);
    } else if (name == u"見た目" || name == u"スタイル") {
      result = ChoiceText(kProgressLooks, look_);
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 private:
  int look_ = 0;
};

// --- Slider -------------------------------------------------------------------------------------------------------

class Slider final : public QSlider, public ControlWidget {
 public:
  // Starts at 0 of 0 to 10, moving 1 per step and 5 per page, with a tick below each value.
  Slider(QWidget* parent, const EventRaiser& raise) : QSlider(Qt::Horizontal, parent) {
    setRange(0, 10);
    setPageStep(5);
    setSingleStep(1);
    setTickInterval(1);
    setTickPosition(QSlider::TicksBelow);
    // While the user drags the handle the program hears を移動; any other change, including one made
    // by setting 数字, raises が変化.
    connect(this, &QSlider::valueChanged, this, [this, raise] { raise(isSliderDown() ? u"を移動" : u"が変化"); });
  }
  QWidget* Self() override { return this; }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text&) override {
    const TextView name = request.property;
    const std::optional<int> number = Whole(request.value);
    if (name == u"数字") {
      if (number && *number >= minimum()) setValue(std::min(*number, maximum()));
    } else if (name == u"最大幅") {
      // 最大幅 is the page step and 最小幅 the single step, both refused when negative.
      if (number && *number >= 0) setPageStep(*number);
    } else if (name == u"最小幅") {
      if (number && *number >= 0) setSingleStep(*number);
    } else if (name == u"最大値") {
      if (number && *number > minimum()) setMaximum(*number);
    } else if (name == u"最小値") {
      if (number && *number < maximum()) setMinimum(*number);
    } else if (name == u"方向") {
      if (const std::optional<int> choice = Choice(kOrientations, request.value); choice && *choice <= 1) {
        setOrientation(*choice == 0 ? Qt::Horizontal : Qt::Vertical);
      }
    } else if (name == u"目盛間隔") {
      // A tick interval must be at least 1.
      if (number && *number > 0) setTickInterval(*number);
    } else if (name == u"目盛位置") {
      constexpr QSlider::TickPosition kPositions[] = {QSlider::TicksBelow, QSlider::TicksAbove,
                                                      QSlider::TicksBothSides, QSlider::NoTicks};
      if (const std::optional<int> choice = Choice(kTickPlaces, request.value); choice && *choice >= 0 && *choice < 4) {
        setTickPosition(kPositions[*choice]);
      }
    } else if (name == u"目盛数") {
      return ViewOutcome::kReadOnly;
    } else if (name == u"文字位置") {
      if (const std::optional<int> choice = Choice(kTextPlaces, request.value); choice && *choice >= 0 && *choice < 2) {
        textPlace_ = *choice;
      }
    } else if (name == u"範囲選択") {
      // The selection settings are only stored and read back; the slider draws no selection.
      selectRange_ = Yes(request.value);
    } else if (name == u"選択スタート") {
      // A start is taken only within the range as it stands when it is set.
      if (number && *number >= minimum() && *number <= maximum()) selectionStart_ = *number;
    } else if (name == u"選択長さ") {
      if (number && *number >= 0) selectionLength_ = *number;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text&) override {
    const TextView name = request.property;
    if (name == u"数字") {
      result = Number(value());
    } else if (name == u"最大幅") {
      result = Number(pageStep());
    } else if (name == u"最小幅") {
      result = Number(singleStep());
    } else if (name == u"最大値") {
      result = Number(maximum());
    } else if (name == u"最小値") {
      result = Number(minimum());
    } else if (name == u"方向") {
      result = ChoiceText(kOrientations, orientation() == Qt::Horizontal ? 0 : 1);
    } else if (name == u"目盛間隔") {
      result = Number(tickInterval());
    } else if (name == u"目盛位置") {
      // Maps the tick position back to the kTickPlaces index; TicksBelow falls to 0.
      const int place = tickPosition() == QSlider::TicksAbove       ? 1
                        : tickPosition() == QSlider::TicksBothSides ? 2
                        : tickPosition() == QSlider::NoTicks        ? 3
                                                                    : 0;
      result = ChoiceText(kTickPlaces, place);
    } else if (name == u"目盛数") {
      // Integer division counts the ticks: 0 to 10 with interval 3 gives 10 / 3 + 1 = 4; the
      // divisor is kept at least 1.
      result = Number((maximum() - minimum()) / std::max(1, tickInterval()) + 1);
    } else if (name == u"文字位置") {
      result = ChoiceText(kTextPlaces, textPlace_);
    } else if (name == u"範囲選択") {
      result = YesNo(selectRange_);
    } else if (name == u"選択スタート") {
      result = Number(selectionStart_);
    } else if (name == u"選択長さ") {
      result = Number(selectionLength_);
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 private:
  int textPlace_ = 0;
  bool selectRange_ = false;
  int selectionStart_ = 0;
  int selectionLength_ = 0;
};

// --- Tab strip ----------------------------------------------------------------------------------------------------

class TabStrip final : public QWidget, public ControlWidget {
 public:
  // A plain widget holding a QTabBar that it places itself, so the tabs can sit on any side while
  // the rest of the area stays for the program's page controls.
  TabStrip(QWidget* parent, const EventRaiser& raise) : QWidget(parent), bar_(new QTabBar(this)) {
    // Tabs keep their natural width instead of spreading over the bar.
    bar_->setExpanding(false);
    // No event when the bar has no tab (index -1) or while 一覧 refills it; otherwise the numbered
    // event comes first, so choosing the second tab raises の2番目のタブをクリック and then をクリック.
    connect(bar_, &QTabBar::currentChanged, this, [this, raise](int index) {
      if (index < 0 || filling_) return;
      raise((u"の" + Number(index + 1) + u"番目のタブをクリック").c_str());
      raise(u"をクリック");
    });
  }
  QWidget* Self() override { return this; }
  std::vector<QWidget*> InputWidgets() override { return {bar_}; }
  // The caption of the current tab, or empty text when there is none.
  Text Value() const override { return bar_->currentIndex() < 0 ? Text() : FromQt(bar_->tabText(bar_->currentIndex())); }

  ViewOutcome AddViewItem(const Text&, const Text& item, const Text&, const Text&, Text&) override {
    // The item text is both the caption and the key kept in the tab's data, so renaming a tab
    // later does not change its key.
    AddTab(item, item);
    return ViewOutcome::kDone;
  }
  bool RemoveViewItem(int n) override {
    // Tabs are numbered from 1; other numbers are ignored.
    if (n >= 1 && n <= bar_->count()) bar_->removeTab(n - 1);
    return true;
  }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text& detail) override {
    if (const std::optional<ItemPath> path = SplitItemPath(request, true)) {
      // Item numbers count from 1; a tab outside the bar makes the request do nothing.
      const int index = path->item.index - 1;
      if (index < 0 || index >= bar_->count()) return ViewOutcome::kDone;
      if (path->property == u"選択") {
        // Only a yes selects the tab; a no does not move the selection away.
        if (Yes(request.value)) bar_->setCurrentIndex(index);
      } else if (path->property == u"名前") {
        bar_->setTabText(index, ToQt(request.value.text));
      } else if (path->property == u"ヒント") {
        bar_->setTabToolTip(index, ToQt(request.value.text));
      } else {
        detail = path->property;
        return ViewOutcome::kNoSuchProperty;
      }
      return ViewOutcome::kDone;
    }
    const TextView name = request.property;
    if (name == u"選択内容" || name == u"選択") {
      // Matching is against the keys, not the captions; if several tabs share a key the last of
      // them ends up selected.
      for (int i = 0; i < bar_->count(); ++i) {
        if (bar_->tabData(i).toString() == ToQt(request.value.text)) bar_->setCurrentIndex(i);
      }
    } else if (name == u"番号") {
      if (const std::optional<int> n = Whole(request.value); n && *n >= 1 && *n <= bar_->count()) {
        bar_->setCurrentIndex(*n - 1);
      }
    } else if (name == u"個数" || name == u"中の縦" || name == u"中の横" || name == u"中の高さ" || name == u"中の幅") {
      return ViewOutcome::kReadOnly;
    } else if (name == u"配置") {
      constexpr QTabBar::Shape kShapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                            QTabBar::RoundedEast};
      if (const std::optional<int> choice = Choice(kTabPlaces, request.value); choice && *choice >= 0 && *choice < 4) {
        place_ = *choice;
        // The shape is set before LayOut, which uses the bar's size hint for that shape.
        bar_->setShape(kShapes[place_]);
        LayOut();
      }
    } else if (name == u"見た目" || name == u"スタイル") {
      if (const std::optional<int> choice = Choice(kTabLooks, request.value); choice && *choice >= 0 && *choice < 3) {
        look_ = *choice;
        bar_->setDrawBase(look_ == 0);
      }
    } else if (name == u"区切り線") {
      separators_ = Yes(request.value);
    } else if (name == u"一覧") {
      // filling_ mutes the click events that removing and re-adding tabs would raise.
      filling_ = true;
      while (bar_->count() > 0) bar_->removeTab(0);
      for (const Text& item : ListItems(request.value)) AddTab(item, item);
      filling_ = false;
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text& detail) override {
    if (const std::optional<ItemPath> path = SplitItemPath(request, true)) {
      const int index = path->item.index - 1;
      if (index < 0 || index >= bar_->count()) return ViewOutcome::kDone;
      if (path->property == u"選択") {
        result = TrueFalse(bar_->currentIndex() == index);
      } else if (path->property == u"名前") {
        result = FromQt(bar_->tabText(index));
      } else if (path->property == u"ヒント") {
        result = FromQt(bar_->tabToolTip(index));
      } else {
        detail = path->property;
        return ViewOutcome::kNoSuchProperty;
      }
      return ViewOutcome::kDone;
    }
    const TextView name = request.property;
    // Worked out for every request, though only the 中の properties use it.
    const QRect inner = ClientArea();
    if (name == u"選択内容" || name == u"選択") {
      result = Value();
    } else if (name == u"個数") {
      result = Number(bar_->count());
    } else if (name == u"番号") {
      // 0 when there are no tabs, since the current index is then -1.
      result = Number(bar_->currentIndex() + 1);
    } else if (name == u"配置") {
      result = ChoiceText(kTabPlaces, place_);
    } else if (name == u"見た目" || name == u"スタイル") {
      result = ChoiceText(kTabLooks, look_);
    } else if (name == u"中の縦") {
      result = Number(inner.y());
    } else if (name == u"中の横") {
      result = Number(inner.x());
    } else if (name == u"中の高さ") {
      result = Number(inner.height());
    } else if (name == u"中の幅") {
      result = Number(inner.width());
    } else if (name == u"区切り線") {
      result = YesNo(separators_);
    } else if (name == u"一覧") {
      std::vector<Text> captions;
      for (int i = 0; i < bar_->count(); ++i) captions.push_back(FromQt(bar_->tabText(i)));
      result = JoinPlain(captions);
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The bar is placed by hand, so each resize must place it again.
    LayOut();
  }

 private:
  void AddTab(const Text& caption, const Text& key) {
    const int index = bar_->addTab(ToQt(caption));
    bar_->setTabData(index, ToQt(key));
  }
  // Place 1 puts the bar along the bottom, 2 down the left, 3 down the right, any other along the
  // top, each as thick as its size hint.
  void LayOut() {
    const QSize hint = bar_->sizeHint();
    switch (place_) {
      case 1: bar_->setGeometry(0, height() - hint.height(), width(), hint.height()); break;
      case 2: bar_->setGeometry(0, 0, hint.width(), height()); break;
      case 3: bar_->setGeometry(width() - hint.width(), 0, hint.width(), height()); break;
      default: bar_->setGeometry(0, 0, width(), hint.height()); break;
    }
  }
  // The area inside the tabs, where the program places the controls of a page.
  QRect ClientArea() const {
    const QSize hint = bar_->sizeHint();
    const int margin = 2;
    switch (place_) {
      case 1: return QRect(margin, margin, width() - 2 * margin, height() - hint.height() - 2 * margin);
      case 2: return QRect(hint.width() + margin, margin, width() - hint.width() - 2 * margin, height() - 2 * margin);
      case 3: return QRect(margin, margin, width() - hint.width() - 2 * margin, height() - 2 * margin);
      default: return QRect(margin, hint.height() + margin, width() - 2 * margin, height() - hint.height() - 2 * margin);
    }
  }

  QTabBar* bar_;
  int place_ = 0;
  int look_ = 0;
  bool separators_ = false;
  // True only while 一覧 rebuilds the tabs.
  bool filling_ = false;
};

// --- Toolbar ------------------------------------------------------------------------------------------------------

class Toolbar final : public QToolBar, public ControlWidget {
 public:
  // The toolbar cannot be moved or torn off, and docks at the top (index 1 of kDockPlaces).
  Toolbar(QWidget* parent, const EventRaiser& raise) : QToolBar(parent), raise_(raise) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SetCommonAttribute(*this, Attribute::kDock, 1);
    // Button numbers are positions in buttons_, separators included: with a button, a separator
    // and a button, the last raises の3番目のボタンをクリック before をクリック.
    connect(this, &QToolBar::actionTriggered, this, [this](QAction* action) {
      const auto found = std::find(buttons_.begin(), buttons_.end(), action);
      if (found == buttons_.end()) return;
      const int n = static_cast<int>(found - buttons_.begin()) + 1;
      raise_((u"の" + Number(n) + u"番目のボタンをクリック").c_str());
      raise_(u"をクリック");
    });
  }
  QWidget* Self() override { return this; }

  ViewOutcome AddViewItem(const Text&, const Text& item, const Text& picture, const Text&, Text& detail) override {
    // A "-" item adds a separator, which takes a place in the numbering and the count but cannot
    // be found by name.
    if (item == u"-") {
      QAction* gap = addSeparator();
      buttons_.push_back(gap);
      return ViewOutcome::kDone;
    }
    // Names are unique among buttons, since the name is the key Find looks up.
    if (Find(item) != nullptr) {
      detail = u"「" + item + u"」はすでに追加されています。\\n同じ名前を追加することはできません。";
      return ViewOutcome::kDuplicate;
    }
    QIcon icon;
    int image = 0;
    if (!picture.empty()) {
      image = AddImage(picture);
      // A picture that fails to load ends the call with success and no button.
      if (image == 0) return ViewOutcome::kDone;  // a picture that does not load adds no button
      icon = QIcon(QPixmap::fromImage(images_[image - 1]));
    }
    QAction* action = addAction(icon, ToQt(item));
    // The data holds the name as added; renaming through 名前 changes only the shown text, so the
    // button is still found under its first name.
    action->setData(ToQt(item));
    action->setToolTip(ToQt(item));
    // The number of its picture in images_, counting from 1, or 0 for none.
    action->setProperty("rvkImage", image);
    buttons_.push_back(action);
    return ViewOutcome::kDone;
  }

  ViewOutcome SetViewProperty(const ViewRequest& request, Text& detail) override {
    if (const std::optional<ItemPath> path = SplitItemPath(request, false)) {
      QAction* button = Select(path->item);
      // Unlike the status bar and tab strip, an unknown button is reported, naming it as it was
      // written.
      if (button == nullptr) {
        detail = path->item.written;
        return ViewOutcome::kNoSuchItem;
      }
      return SetButton(*button, path->property, request.value, detail);
    }
    const TextView name = request.property;
    if (name == u"個数") return ViewOutcome::kReadOnly;
    if (name == u"場所" || name == u"配置") {
      if (const std::optional<int> choice = Choice(kDockPlaces, request.value); choice && *choice >= 0 && *choice < 5) {
        SetCommonAttribute(*this, Attribute::kDock, *choice);
        // The left and right places turn the toolbar vertical.
        setOrientation(*choice >= 3 ? Qt::Vertical : Qt::Horizontal);
      }
    } else if (name == u"見た目" || name == u"スタイル") {
      if (const std::optional<int> choice = Choice(kToolbarLooks, request.value); choice && *choice >= 0 && *choice < 2) {
        look_ = *choice;
      }
    } else if (name == u"文字配置") {
      if (const std::optional<int> choice = Choice(kToolbarTextPlaces, request.value); choice && *choice >= 0 && *choice < 2) {
        setToolButtonStyle(*choice == 0 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
      }
    } else if (name == u"境界線") {
      // The border and wrap settings are only stored and read back.
      if (const std::optional<int> n = Whole(request.value)) border_ = *n;
    } else if (name == u"折り返し") {
      wrap_ = Yes(request.value);
    } else if (name == u"透明色") {
      // The colour is used for pictures loaded after this; icons already on buttons keep their
      // earlier treatment.
      mask_ = ReadColourText(request.value.text);
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetViewProperty(const ViewRequest& request, Text& result, Text& detail) override {
    if (const std::optional<ItemPath> path = SplitItemPath(request, false)) {
      QAction* button = Select(path->item);
      if (button == nullptr) {
        detail = path->item.written;
        return ViewOutcome::kNoSuchItem;
      }
      return GetButton(*button, path->property, result, detail);
    }
    const TextView name = request.property;
    if (name == u"個数") {
      // Separators are counted along with buttons.
      result = Number(static_cast<double>(buttons_.size()));
    } else if (name == u"場所" || name == u"配置") {
      result = ChoiceText(kDockPlaces, GetCommonAttribute(*this, Attribute::kDock).value_or(0));
    } else if (name == u"見た目" || name == u"スタイル") {
      result = ChoiceText(kToolbarLooks, look_);
    } else if (name == u"文字配置") {
      result = ChoiceText(kToolbarTextPlaces, toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? 0 : 1);
    } else if (name == u"境界線") {
      result = Number(border_);
    } else if (name == u"折り返し") {
      result = YesNo(wrap_);
    } else if (name == u"透明色") {
      result = Number(mask_);
    } else {
      return ViewOutcome::kNotMine;
    }
    return ViewOutcome::kDone;
  }

 private:
  // Compares the key with each button's data; the first match wins and separators are skipped.
  QAction* Find(const Text& key) {
    for (QAction* button : buttons_) {
      if (!button->isSeparator() && button->data().toString() == ToQt(key)) return button;
    }
    return nullptr;
  }
  // A number picks by position, separators included; a key picks by name; any other selector finds
  // nothing.
  QAction* Select(const ItemSelector& item) {
    if (item.kind == ItemSelector::kIndex) {
      return item.index >= 1 && item.index <= static_cast<int>(buttons_.size()) ? buttons_[item.index - 1] : nullptr;
    }
    return item.kind == ItemSelector::kKey ? Find(item.key) : nullptr;
  }
  // Every loaded picture is appended and kept, so loading the same picture twice adds two entries;
  // the result is its number from 1, or 0 on failure.
  int AddImage(const Text& picture) {
    const QImage image = LoadPictureText(picture, mask_);
    if (image.isNull()) return 0;
    images_.push_back(image);
    return static_cast<int>(images_.size());
  }
  ViewOutcome SetButton(QAction& button, const Text& property, const PropertyValue& value, Text& detail) {
    const std::optional<int> number = Whole(value);
    if (property == u"名前") {
      button.setText(ToQt(value.text));
    } else if (property == u"ヒント") {
      button.setToolTip(ToQt(value.text));
    } else if (property == u"チェック") {
      // Setting a check makes the button checkable; 0 or a value that is not a whole number
      // unchecks it.
      button.setCheckable(true);
      button.setChecked(number.value_or(0) != 0);
    } else if (property == u"スタイル" || property == u"見た目") {
      if (number) {
        button.setProperty("rvkStyle", *number);
        // Styles 1 and 2 make the button checkable; any other number is stored but makes it a
        // plain button.
        button.setCheckable(*number == 1 || *number == 2);
      }
    } else if (property == u"番号") {
      return ViewOutcome::kReadOnly;
    } else if (property == u"説明") {
      button.setStatusTip(ToQt(value.text));
    } else if (property == u"絵") {
      // A picture that fails to load leaves the button's icon and number as they were.
      if (const int image = AddImage(value.text); image != 0) {
        button.setIcon(QIcon(QPixmap::fromImage(images_[image - 1])));
        button.setProperty("rvkImage", image);
      }
    } else if (property == u"情報") {
      button.setProperty("rvkInfo", ToQt(value.text));
    } else if (property == u"有効") {
      button.setEnabled(Yes(value));
    } else if (property == u"表示") {
      button.setVisible(Yes(value));
    } else {
      detail = property;
      return ViewOutcome::kNoSuchProperty;
    }
    return ViewOutcome::kDone;
  }
  ViewOutcome GetButton(QAction& button, const Text& property, Text& result, Text& detail) {
    if (property == u"名前") {
      result = FromQt(button.text());
    } else if (property == u"ヒント") {
      result = FromQt(button.toolTip());
    } else if (property == u"チェック") {
      result = Number(button.isChecked() ? 1 : 0);
    } else if (property == u"スタイル" || property == u"見た目") {
      // A separator reports style 4; a button whose style was never set reports 0.
      result = Number(button.isSeparator() ? 4 : button.property("rvkStyle").toInt());
    } else if (property == u"番号") {
      // The button's position from 1 among all items, separators included.
      result = Number(static_cast<double>(std::find(buttons_.begin(), buttons_.end(), &button) - buttons_.begin() + 1));
    } else if (property == u"説明") {
      result = FromQt(button.statusTip());
    } else if (property == u"絵") {
      result = Number(button.property("rvkImage").toInt());
    } else if (property == u"情報") {
      result = FromQt(button.property("rvkInfo").toString());
    } else if (property == u"有効") {
      result = YesNo(button.isEnabled());
    } else if (property == u"表示") {
      result = YesNo(button.isVisible());
    } else {
      detail = property;
      return ViewOutcome::kNoSuchProperty;
    }
    return ViewOutcome::kDone;
  }

  EventRaiser raise_;
  std::vector<QAction*> buttons_;
  std::vector<QImage> images_;
  ColourValue mask_ = MakeColour(128, 128, 0);
  int look_ = 0;
  int border_ = 0;
  bool wrap_ = false;
};

}  // namespace

// Makes the control of a bar type, owned by its parent widget; any other type gives null.
QWidget* MakeBarControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  switch (type) {
    case ControlType::kStatusBar: return new StatusBar(parent);
    case ControlType::kProgressBar: return new ProgressBar(parent);
    case ControlType::kSlider: return new Slider(parent, raise);
    case ControlType::kTabStrip: return new TabStrip(parent, raise);
    case ControlType::kToolbar: return new Toolbar(parent, raise);
    default: return nullptr;
  }
}

}  // namespace rvk::gui
