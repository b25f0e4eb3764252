/*
 * Keeps the attributes every control shares, storing the ones Qt has no slot for (tab index, dock
 * edge and order, cursor shape and cursor file) as dynamic properties on the widget. The setters
 * and getters return nullopt for an attribute that is not common, so the caller can pass it on to
 * the widget's own handling. Tab order is rebuilt from the tab-index properties of every widget in
 * the same top-level window. Docking lays out a container's docked children in the order set by a
 * counter that rises with each dock call, and LayOutDocked has to run again whenever the container
 * or a docked child changes size.
 */
#include "gui/qt/qt_common_attributes.h"

#include <QPixmap>

#include <algorithm>

#include "gui/qt/qt_control_widget.h"

namespace rvk::gui {
namespace {

// A widget counts as part of its window's tab order only once it carries this property, given by
// JoinTabOrder or by setting kTabIndex.
constexpr const char* kTabIndex = "rvkTabIndex";
constexpr const char* kCursorFile = "rvkCursorFile";
constexpr const char* kCursorShape = "rvkCursorShape";
constexpr const char* kDock = "rvkDock";
constexpr const char* kDockOrder = "rvkDockOrder";
// Shared by every window and never reset, so re-docking a control always moves it behind every
// control docked before.
int nextDockOrder = 0;

// The cursor vocabulary's shapes (0 is the control's own cursor).
constexpr Qt::CursorShape kShapes[] = {
    Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,    Qt::IBeamCursor,   Qt::ArrowCursor,
    Qt::SizeAllCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
    Qt::UpArrowCursor,   Qt::WaitCursor,    Qt::ForbiddenCursor, Qt::BusyCursor,   Qt::WhatsThisCursor,
    Qt::SizeAllCursor,
};

// The controls of the window that `widget` is in, in tab order.
std::vector<QWidget*> TabOrderOf(QWidget& widget) {
  // Widgets without the tab-index property, such as inner viewports and editors, are left out.
  std::vector<QWidget*> controls;
  // findChildren searches the whole tree under the top-level window, so controls inside containers
  // share one order.
  for (QWidget* other : widget.window()->findChildren<QWidget*>()) {
    if (other->property(kTabIndex).isValid()) controls.push_back(other);
  }
  // Being a stable sort, equal indexes keep the order findChildren gave them.
  std::stable_sort(controls.begin(), controls.end(), [](QWidget* a, QWidget* b) {
    return a->property(kTabIndex).toInt() < b->property(kTabIndex).toInt();
  });
  return controls;
}

// Renumbers the controls 0 to n-1 in vector order and chains Qt's focus order pairwise, so gaps
// and duplicates left before are closed up.
void ApplyTabOrder(const std::vector<QWidget*>& controls) {
  for (size_t i = 0; i < controls.size(); ++i) {
    controls[i]->setProperty(kTabIndex, static_cast<int>(i));
    if (i > 0) QWidget::setTabOrder(controls[i - 1], controls[i]);
  }
}

}  // namespace

// Only direct children are docked, and child windows are skipped; a dock value of 0 means not
// docked.
void LayOutDocked(QWidget& container) {
  std::vector<QWidget*> docked;
  for (QObject* child : container.children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && !widget->isWindow() && widget->property(kDock).toInt() != 0) docked.push_back(widget);
  }
  // Earlier docks claim their strip first.
  std::stable_sort(docked.begin(), docked.end(), [](QWidget* a, QWidget* b) {
    return a->property(kDockOrder).toInt() < b->property(kDockOrder).toInt();
  });
  // Each docked control takes a strip of what the earlier ones left, across its whole width or height.
  QRect free = container.contentsRect();
  for (QWidget* widget : docked) {
    switch (widget->property(kDock).toInt()) {
      // Top edge: the control keeps its own height and spans the free width.
      case 1:
        widget->setGeometry(free.left(), free.top(), free.width(), widget->height());
        free.setTop(free.top() + widget->height());
        break;
      case 2:
        // QRect::bottom() is top + height - 1, hence the + 1. With free rows 0 to 199 and a
        // 30-pixel bar, the bar goes at y 170 and the free area then ends at row 169.
        widget->setGeometry(free.left(), free.bottom() + 1 - widget->height(), free.width(), widget->height());
        free.setBottom(free.bottom() - widget->height());
        break;
      case 3:
        // Left edge: the control keeps its own width and spans the free height.
        widget->setGeometry(free.left(), free.top(), widget->width(), free.height());
        free.setLeft(free.left() + widget->width());
        break;
      case 4:
        // Right edge, by the same + 1 reckoning as the bottom edge.
        widget->setGeometry(free.right() + 1 - widget->width(), free.top(), widget->width(), free.height());
        free.setRight(free.right() - widget->width());
        break;
    }
  }
}

void JoinTabOrder(QWidget& widget) {
  // The new widget has no index yet, so it is not counted. With three controls already numbered 0
  // to 2, it becomes 3.
  widget.setProperty(kTabIndex, static_cast<int>(TabOrderOf(widget).size()));
}

// Font attributes change a copy of the font and fall through to the single setFont at the end;
// every other attribute returns straight from its case.
std::optional<bool> SetCommonAttribute(QWidget& widget, Attribute attribute, int value) {
  QFont font = widget.font();
  switch (attribute) {
    case Attribute::kFontSize:
      if (value <= 0) return true;  // a size the font cannot take leaves it
      // The value is in hundredths of a point, so 1050 gives 10.5 pt.
      font.setPointSizeF(value / 100.0);
      break;
    case Attribute::kBold: font.setBold(value != 0); break;
    case Attribute::kItalic: font.setItalic(value != 0); break;
    case Attribute::kUnderline: font.setUnderline(value != 0); break;
    case Attribute::kStrikeOut: font.setStrikeOut(value != 0); break;
    case Attribute::kTabIndex: {
      // The control moves to that place and the others close up behind it, as tab indexes are renumbered.
      std::vector<QWidget*> controls = TabOrderOf(widget);
      controls.erase(std::remove(controls.begin(), controls.end(), &widget), controls.end());
      const size_t at = static_cast<size_t>(std::clamp(value, 0, static_cast<int>(controls.size())));
      controls.insert(controls.begin() + static_cast<std::ptrdiff_t>(at), &widget);
      ApplyTabOrder(controls);
      return true;
    }
    case Attribute::kTabStop: {
      const Qt::FocusPolicy policy = widget.focusPolicy();
      // Turning the stop on restores tab focus only to a click-only widget, so a widget with no
      // focus at all stays that way.
      if (value != 0 && policy == Qt::ClickFocus) widget.setFocusPolicy(Qt::StrongFocus);
      // Turning it off keeps click focus but leaves the tab chain.
      if (value == 0 && (policy & Qt::TabFocus)) widget.setFocusPolicy(Qt::ClickFocus);
      return true;
    }
    case Attribute::kStackOrder:
      // 0 brings the control to the front and 1 sends it to the back; other values do nothing.
      if (value == 0) widget.raise();
      if (value == 1) widget.lower();
      return true;
    case Attribute::kDropMode:
      widget.setAcceptDrops(value != 0);
      // Inner widgets receive the drag events themselves, so they need the same setting as the
      // control.
      if (auto* own = dynamic_cast<ControlWidget*>(&widget)) {
        for (QWidget* inner : own->InputWidgets()) inner->setAcceptDrops(value != 0);
      }
      return true;
    case Attribute::kDock:
      // Values outside 0 to 4 are ignored but still reported as handled.
      if (value < 0 || value > 4) return true;
      widget.setProperty(kDock, value);
      widget.setProperty(kDockOrder, nextDockOrder++);
      // A widget without a parent is placed once it is parented and its container is laid out.
      if (widget.parentWidget() != nullptr) LayOutDocked(*widget.parentWidget());
      return true;
    case Attribute::kCursorShape:
      if (value < 0 || value >= static_cast<int>(std::size(kShapes))) return true;  // 99 comes with a file
      // Choosing a shape clears any cursor file, so GetCommonTextAttribute then gives empty text.
      widget.setProperty(kCursorShape, value);
      widget.setProperty(kCursorFile, QVariant());
      if (value == 0) {
        // Shape 0 hands the cursor back to the widget's own default.
        widget.unsetCursor();
      } else {
        widget.setCursor(kShapes[value]);
      }
      return true;
    default: return std::nullopt;
  }
  // Reached only by the font cases.
  widget.setFont(font);
  return true;
}

std::optional<int> GetCommonAttribute(const QWidget& widget, Attribute attribute) {
  const QFont font = widget.font();
  switch (attribute) {
    // Rounds to hundredths of a point: 10.5 pt gives 1050.5, which truncates to 1050.
    case Attribute::kFontSize: return static_cast<int>(font.pointSizeF() * 100 + 0.5);
    case Attribute::kBold: return font.bold();
    case Attribute::kItalic: return font.italic();
    case Attribute::kUnderline: return font.underline();
    case Attribute::kStrikeOut: return font.strikeOut();
    // A widget that never joined the tab order reads as 0.
    case Attribute::kTabIndex: return widget.property(kTabIndex).toInt();
    case Attribute::kTabStop: return (widget.focusPolicy() & Qt::TabFocus) != 0;
    case Attribute::kDropMode: return widget.acceptDrops() ? 1 : 0;
    case Attribute::kCursorShape: return widget.property(kCursorShape).toInt();
    case Attribute::kDock: return widget.property(kDock).toInt();
    default: return std::nullopt;
  }
}

// The family is set on a copy of the font and applied whole, as the numeric font attributes are.
std::optional<bool> SetCommonTextAttribute(QWidget& widget, TextAttribute attribute, const Text& value) {
  if (attribute == TextAttribute::kFontName) {
    QFont font = widget.font();
    font.setFamily(ToQt(value));
    widget.setFont(font);
    return true;
  }
  if (attribute == TextAttribute::kCursorFile) {
    // A file that gives no picture leaves the cursor as it was.
    const QPixmap picture(ToQt(value));
    // Reports failure to the caller without touching the shape or file properties.
    if (picture.isNull()) return false;
    widget.setCursor(QCursor(picture));
    // 99 marks a cursor from a file, so GetCommonAttribute reports it as such.
    widget.setProperty(kCursorShape, 99);
    widget.setProperty(kCursorFile, ToQt(value));
    return true;
  }
  return std::nullopt;
}

std::optional<Text> GetCommonTextAttribute(const QWidget& widget, TextAttribute attribute) {
  if (attribute == TextAttribute::kFontName) return FromQt(widget.font().family());
  // Empty once a numbered shape has replaced the file cursor.
  if (attribute == TextAttribute::kCursorFile) return FromQt(widget.property(kCursorFile).toString());
  return std::nullopt;
}

}  // namespace rvk::gui
