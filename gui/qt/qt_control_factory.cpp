/*
 * Asks each group's maker in turn for a control kind; the first widget made wins, and a kind no
 * group knows gives null.
 */
#include "gui/qt/qt_control_parts.h"

namespace rvk::gui {

QWidget* MakeControlWidget(ControlType type, QWidget* parent, EventRaiser raise) {
  for (auto make : {MakeTextControl, MakeValueControl, MakeListControl, MakeDrawnControl, MakeBarControl, MakeViewControl,
                    MakeGridControl, MakeRichTextControl, MakeBrowserControl}) {
    if (QWidget* widget = make(type, parent, raise)) return widget;
  }
  return nullptr;
}

}  // namespace rvk::gui
