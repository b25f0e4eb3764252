// The attributes every control has, whatever its widget: font, tab order, stacking, drops and the mouse cursor.
#pragma once

#include <QWidget>

#include <optional>

#include "gui/core/control_backend.h"

namespace rvk::gui {

// None when the attribute is not a common one.
std::optional<bool> SetCommonAttribute(QWidget& widget, Attribute attribute, int value);
std::optional<int> GetCommonAttribute(const QWidget& widget, Attribute attribute);
std::optional<bool> SetCommonTextAttribute(QWidget& widget, TextAttribute attribute, const Text& value);
std::optional<Text> GetCommonTextAttribute(const QWidget& widget, TextAttribute attribute);

// A new control takes the next place in its window's tab order.
void JoinTabOrder(QWidget& widget);

// Places the docked controls of a container along its edges, in the order they were docked; called when the
// container changes size.
void LayOutDocked(QWidget& container);

}  // namespace rvk::gui
