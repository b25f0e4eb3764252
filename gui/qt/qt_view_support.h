// What the view controls' property handlers share: value formats (yes/no, True/False, choices, lists), item
// selectors (2番目, 選択, a key) and the split of an item path (りんごの内容).
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "gui/core/colour.h"
#include "gui/qt/qt_control_widget.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"

namespace rvk::gui::view {

inline Text Number(double value) { return engine::NumberText(value); }
inline Text YesNo(bool value) { return value ? Text(u"1") : Text(u"0"); }
inline Text TrueFalse(bool value) { return value ? Text(u"True") : Text(u"False"); }
inline bool Yes(const PropertyValue& value) { return value.number != 0; }
// A whole number of the value; none when it is not a number.
std::optional<int> Whole(const PropertyValue& value);
std::optional<int> WholeOf(const Text& text);

// A choice: a name of the list (its position) or a number; none for anything else.
std::optional<int> Choice(std::span<const TextView> names, const PropertyValue& value);
Text ChoiceText(std::span<const TextView> names, int choice);

// The items of a list value: as written when it was a comma list, else the text read as a list.
std::vector<Text> ListItems(const PropertyValue& value);
// Lines of a text: at CR LF when it holds one, else its list items.
std::vector<Text> LinesOrItems(const Text& text);
// Items joined by "," without escapes, and with them.
Text JoinPlain(const std::vector<Text>& items);
Text JoinEscaped(const std::vector<Text>& items);

// An item selector: 2番目 (from 1), 選択, or a key (the text evaluated).
struct ItemSelector {
  enum Kind { kIndex, kSelected, kKey } kind = kKey;
  int index = 0;
  Text key;
  Text written;
};
ItemSelector ReadSelector(TextView written, const ViewRequest& request);

// *item*の*property* split at the first の outside brackets; *n*番目の*property* at 番目の when `ordinalOnly`.
struct ItemPath {
  ItemSelector item;
  Text property;
};
std::optional<ItemPath> SplitItemPath(const ViewRequest& request, bool ordinalOnly);

QColor ToQColor(ColourValue colour);
ColourValue FromQColor(const QColor& colour);

// A picture text as LoadPictureSource reads it (a file, optionally ",index" and ",大" or ",小"); a null image when
// it cannot be loaded. `mask`, when given, becomes transparent.
QImage LoadPictureText(const Text& picture, std::optional<ColourValue> mask = std::nullopt);

}  // namespace rvk::gui::view
