// Check boxes, option buttons, scroll bars and frames.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

#include "gui/qt/qt_control_parts.h"

namespace rvk::gui {
namespace {

class CheckBox final : public QCheckBox, public ControlWidget {
 public:
  CheckBox(QWidget* parent, EventRaiser raise) : QCheckBox(parent) {
    // Programs set the value too; the click counts only once the window is on the screen.
    connect(this, &QCheckBox::stateChanged, this, [this, raise] {
      if (WindowShown(this)) raise(u"をクリック");
    });
  }
  QWidget* Self() override { return this; }
  Text Value() const override { return FromQt(text()); }
  void SetValue(const Text& value) override { setText(ToQt(value)); }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    if (attribute != Attribute::kCheckState) return std::nullopt;
    // Checked reads 1, partially checked (grey) reads 2, and unchecked reads 0.
    return checkState() == Qt::Checked ? 1 : checkState() == Qt::PartiallyChecked ? 2 : 0;
  }
  bool SetAttribute(Attribute attribute, int value) override {
    if (attribute != Attribute::kCheckState) return false;
    if (value < 0 || value > 2) return true;  // out of range: unchanged
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    return true;
  }

 protected:
  // Grey is the program's to set; a click turns it into checked.
  void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

class OptionButton final : public QRadioButton, public ControlWidget {
 public:
  explicit OptionButton(QWidget* parent) : QRadioButton(parent) {}
  QWidget* Self() override { return this; }
  bool ReportsReleaseLate() const override { return true; }
  Text Value() const override { return FromQt(text()); }
  void SetValue(const Text& value) override { setText(ToQt(value)); }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    if (attribute != Attribute::kCheckState) return std::nullopt;
    return isChecked() ? 1 : 0;
  }
  bool SetAttribute(Attribute attribute, int value) override {
    if (attribute != Attribute::kCheckState) return false;
    // Options in one container exclude each other; clearing the chosen one leaves none chosen.
    if (value == 0 && isChecked()) {
      // An auto-exclusive button ignores being unchecked while it is the checked one, so
      // exclusivity is switched off for the change and then back on.
      setAutoExclusive(false);
      setChecked(false);
      setAutoExclusive(true);
    } else if (value != 0) {
      // Checking one option unchecks the other options in the same parent.
      setChecked(true);
    }
    return true;
  }
};

class ScrollBar final : public QScrollBar, public ControlWidget {
 public:
  ScrollBar(Qt::Orientation orientation, QWidget* parent, EventRaiser raise) : QScrollBar(orientation, parent) {
    // These defaults match minimum_ and maximum_ below.
    setRange(0, 100);
    setPageStep(10);
    setSingleStep(1);
    // Dragging the thumb moves; any other change of the value (and the end of a drag) is a click.
    connect(this, &QScrollBar::valueChanged, this, [this, raise] { raise(isSliderDown() ? u"を移動" : u"をクリック"); });
    // Releasing the thumb reports a click even when the drag did not change the value.
    connect(this, &QScrollBar::sliderReleased, this, [raise] { raise(u"をクリック"); });
  }
  QWidget* Self() override { return this; }
  std::optional<int> GetAttribute(Attribute attribute) const override {
    switch (attribute) {
      case Attribute::kValue: return value();
      case Attribute::kMinimum: return minimum_;
      case Attribute::kMaximum: return maximum_;
      case Attribute::kLargeChange: return pageStep();
      case Attribute::kSmallChange: return singleStep();
      default: return std::nullopt;
    }
  }
  bool SetAttribute(Attribute attribute, int value) override {
    // Every value is held to the 16-bit range first, so 40000 is stored as 32767.
    value = std::clamp(value, -32768, 32767);
    switch (attribute) {
      // Qt keeps the value inside the current range. Value, page and step changes return here
      // without recomputing the range.
      case Attribute::kValue: setValue(value); return true;
      case Attribute::kMinimum: minimum_ = value; break;
      case Attribute::kMaximum: maximum_ = value; break;
      // Steps below 1 become 1.
      case Attribute::kLargeChange: setPageStep(std::max(1, value)); return true;
      case Attribute::kSmallChange: setSingleStep(std::max(1, value)); return true;
      default: return false;
    }
    // A minimum above the maximum turns the bar round, as the language allows.
    setRange(std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    // With minimum 100 and maximum 0, the Qt range is 0 to 100 with appearance and controls
    // inverted, so the end where the minimum normally sits shows 100.
    setInvertedAppearance(minimum_ > maximum_);
    setInvertedControls(minimum_ > maximum_);
    return true;
  }

 private:
  // The limits as the program set them, possibly in reverse order; Qt holds them sorted.
  int minimum_ = 0;
  int maximum_ = 100;
};

class Frame final : public QGroupBox, public ControlWidget {
 public:
  explicit Frame(QWidget* parent) : QGroupBox(parent) {}
  QWidget* Self() override { return this; }
  bool ConsumesMouse() const override { return true; }
  Text Value() const override { return FromQt(title()); }
  void SetValue(const Text& value) override { setTitle(ToQt(value)); }
};

}  // namespace

// Options and frames get no event raiser and raise nothing from here.
QWidget* MakeValueControl(ControlType type, QWidget* parent, const EventRaiser& raise) {
  switch (type) {
    case ControlType::kCheck: return new CheckBox(parent, raise);
    case ControlType::kOption: return new OptionButton(parent);
    case ControlType::kVScrollBar: return new ScrollBar(Qt::Vertical, parent, raise);
    case ControlType::kHScrollBar: return new ScrollBar(Qt::Horizontal, parent, raise);
    case ControlType::kFrame: return new Frame(parent);
    default: return nullptr;
  }
}

}  // namespace rvk::gui
