/*
 * Helpers for view properties. They read a property's text as a whole number or as one of a list
 * of names, split and join list texts, parse an item selector and an item-qualified property name,
 * convert colours, and load a picture with an optional transparent colour. Choice, ReadSelector
 * and LoadPictureText all read whole numbers through WholeOf, so each of them rejects non-numbers
 * and values outside the int range in the same way.
 */
#include "gui/qt/qt_view_support.h"

#include <QApplication>
#include <QStyle>

#include <cmath>

#include "lang/reader/brackets.h"
#include "platform/path_mapping.h"

namespace rvk::gui::view {

std::optional<int> WholeOf(const Text& text) {
  if (!engine::IsNumericText(text)) return std::nullopt;
  const double number = engine::ToNumber(text);
  // Text that is not numeric, infinite, NaN or outside int gives no value. The rest is rounded
  // with the current rounding mode, which by default rounds halves to even, so "2.5" gives 2 and
  // "3.5" gives 4.
  if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0) return std::nullopt;
  return static_cast<int>(std::nearbyint(number));
}

std::optional<int> Whole(const PropertyValue& value) { return WholeOf(value.text); }

std::optional<int> Choice(std::span<const TextView> names, const PropertyValue& value) {
  for (size_t i = 0; i < names.size(); ++i) {
    // A matching name wins over a number, so a value equal to names[1] gives 1; anything else is
    // read as a whole number and is not checked against the number of names.
    if (names[i] == value.text) return static_cast<int>(i);
  }
  return Whole(value);
}

Text ChoiceText(std::span<const TextView> names, int choice) {
  // Out-of-range choices come back as their number's text instead of a name.
  return choice >= 0 && static_cast<size_t>(choice) < names.size() ? Text(names[choice]) : Number(choice);
}

std::vector<Text> ListItems(const PropertyValue& value) {
  // A value written as a list keeps its items; otherwise the text is parsed as a list.
  if (value.writtenList) return value.items;
  return engine::ListToItems(value.text);
}

std::vector<Text> LinesOrItems(const Text& text) {
  // Text containing CR LF is split into lines; other text is read as a comma list.
  if (text.find(u"\r\n") == Text::npos) return engine::ListToItems(text);
  return engine::SplitLines(text);
}

Text JoinPlain(const std::vector<Text>& items) {
  Text joined;
  for (size_t i = 0; i < items.size(); ++i) joined += (i == 0 ? Text() : Text(u",")) + items[i];
  return joined;
}

Text JoinEscaped(const std::vector<Text>& items) {
  Text joined;
  // Items are separated by commas. Here each item passes through EscapeItem, while JoinPlain
  // leaves commas inside items as they are; both return empty text for no items.
  for (size_t i = 0; i < items.size(); ++i) joined += (i == 0 ? Text() : Text(u",")) + engine::EscapeItem(items[i]);
  return joined;
}

ItemSelector ReadSelector(TextView written, const ViewRequest& request) {
  ItemSelector selector;
  selector.written = Text(reader::TrimSpaces(written));
  if (selector.written == u"選択") {
    selector.kind = ItemSelector::kSelected;
    return selector;
  }
  if (selector.written.ends_with(u"番目")) {
    // Only the part before 番目 is evaluated, and a result that is not a whole number gives index 0.
    const Text number = request.evaluate(TextView(selector.written).substr(0, selector.written.size() - 2));
    selector.kind = ItemSelector::kIndex;
    selector.index = WholeOf(number).value_or(0);
    return selector;
  }
  // Anything else is evaluated whole and kept as a key, with the kind left at its default.
  selector.key = request.evaluate(selector.written);
  return selector;
}

std::optional<ItemPath> SplitItemPath(const ViewRequest& request, bool ordinalOnly) {
  const TextView property = request.property;
  size_t at;
  size_t skip;
  // For "2番目のX", find gives 1, at becomes 3, the selector is "2番目" and the property is "X".
  if (ordinalOnly) {
    at = property.find(u"番目の");
    if (at == TextView::npos) return std::nullopt;
    at += 2;  // the selector keeps 番目
    skip = 1;
  } else {
    // Otherwise the first の outside comment pairs splits the item from the property.
    at = reader::FindFirstOutside(property, u"の", reader::kCommentPairs);
    if (at == TextView::npos) return std::nullopt;
    skip = 1;
  }
  ItemPath path;
  path.property = Text(reader::TrimSpaces(property.substr(at + skip)));
  // An empty property or an empty item part gives no path.
  if (path.property.empty() || at == 0) return std::nullopt;
  path.item = ReadSelector(property.substr(0, at), request);
  return path;
}

// Only red, green and blue cross over; alpha is dropped.
QColor ToQColor(ColourValue colour) { return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)); }
ColourValue FromQColor(const QColor& colour) { return MakeColour(colour.red(), colour.green(), colour.blue()); }

QImage LoadPictureText(const Text& picture, std::optional<ColourValue> mask) {
  // file[,index[,大|小]]: pictures inside libraries are the platform's; the two folder pictures that tree views
  // use come from the style.
  const std::vector<Text> parts = engine::SplitList(picture, nullptr);
  // A missing file part gives a null image.
  if (parts.empty() || parts[0].empty()) return {};
  const Text file = engine::UnescapeItem(parts[0]);
  // A missing or non-numeric index is 0. The size is 16 for 小 and 32 for anything else.
  const int index = parts.size() > 1 ? WholeOf(engine::UnescapeItem(parts[1])).value_or(0) : 0;
  const bool small = parts.size() > 2 && engine::UnescapeItem(parts[2]) == u"小";
  const int size = small ? 16 : 32;
  QImage image;
  const QString lower = ToQt(file).toLower();
  // Only these two indices are drawn from the style. Every other picture loads from the file at
  // the path, and its index is not used.
  if (lower.endsWith(QLatin1String("shell32.dll")) && (index == 3 || index == 4)) {
    const QIcon icon = QApplication::style()->standardIcon(index == 3 ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon);
    image = icon.pixmap(size, size).toImage();
  } else {
    image.load(ToQt(platform::ToNativePath(file)));
    // Scaling happens only when a size part was given, and it keeps the aspect ratio: a 64 by 32
    // picture scaled to 16 becomes 16 by 8.
    if (!image.isNull() && parts.size() > 2) {
      image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
  }
  if (image.isNull() || !mask) return image;
  // ARGB32 lets a pixel become fully transparent when 0 is written to it.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Pixels match on colour alone, ignoring alpha, so with a white mask every white pixel becomes
  // clear.
  const QRgb key = ToQColor(*mask).rgb() & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  return image;
}

}  // namespace rvk::gui::view
