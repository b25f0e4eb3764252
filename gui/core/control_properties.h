// The properties that belong to one kind of template control (check boxes' チェック, lists' 一覧, scroll bars'
// 数字 …), with their value formats: yes/no, numbers, colours, choice lists, item lists. The shared properties
// stay with the object system. Toolkit-free: values reach the widgets through the ControlBackend.
#pragma once

#include <optional>
#include <vector>

#include "gui/core/control_backend.h"
#include "gui/core/object_names.h"
#include "lang/text/text.h"

namespace rvk::gui {


enum class PropertyOutcome {
  kNotMine,   // no property of this kind by that name
  kDone,
  kReadOnly,  // exists, but is read-only (message 99)
  kNoSuchProperty,  // the kind has it only in the other direction (message 102)
  kTooLarge,  // a scroll bar value beyond 16 bits (message 11)
};

PropertyOutcome SetKindProperty(ControlBackend& backend, ObjectKind kind, ControlHandle control, TextView property,
                                const PropertyValue& value);
PropertyOutcome GetKindProperty(ControlBackend& backend, ObjectKind kind, ControlHandle control, TextView property,
                                Text& result);

// Whether some kind has a property of that name (その and この take a property only when one does).
bool IsKindProperty(TextView property);

// The shape number of a word of the mouse pointer vocabulary (標準 0 … サイズ変更 15); none for other words.
std::optional<int> CursorShapeOfWord(TextView word);

// The items a list's 一覧 is set to: lines when the text holds CR LF, otherwise list items, unescaped.
std::vector<Text> ListItemsOf(const PropertyValue& value);

}  // namespace rvk::gui
