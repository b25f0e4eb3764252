/*
 * Describes each property that belongs to particular kinds of control in a table. A row gives the
 * property's name, the kinds that have it, how its value is converted, which backend attribute
 * carries it, and which directions are allowed. SetKindProperty and GetKindProperty take the first
 * row that matches both the name and the kind, check its access, and then convert between the
 * language's text and numbers and the backend's whole-number or text attributes according to the
 * row's format. kNotMine leaves the caller free to try other property sources, and IsKindProperty
 * tells whether a name is in the table for any kind. In most formats a value that cannot be read
 * is ignored and the set still reports kDone.
 */
#include "gui/core/control_properties.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "gui/core/colour.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"

namespace rvk::gui {
namespace {

using Kinds = uint64_t;
// A kind's enum value is its bit position, so a mask can only hold kinds whose values are below
// 64.
constexpr Kinds Of(ObjectKind kind) { return Kinds{1} << static_cast<int>(kind); }

constexpr Kinds kButtons = Of(ObjectKind::kButton);
constexpr Kinds kTextBoxes = Of(ObjectKind::kText) | Of(ObjectKind::kMultiLineText);
constexpr Kinds kPictures = Of(ObjectKind::kPicture);
constexpr Kinds kLists = Of(ObjectKind::kList) | Of(ObjectKind::kDropDownList) | Of(ObjectKind::kComboBox);
constexpr Kinds kScrollBars = Of(ObjectKind::kVScrollBar) | Of(ObjectKind::kHScrollBar);
constexpr Kinds kChecks = Of(ObjectKind::kCheck);
constexpr Kinds kOptions = Of(ObjectKind::kOption);
constexpr Kinds kImages = Of(ObjectKind::kImage);
constexpr Kinds kLabels = Of(ObjectKind::kLabel);
constexpr Kinds kShapes = Of(ObjectKind::kShape);
constexpr Kinds kFolderLists = Of(ObjectKind::kFolderList);
constexpr Kinds kDriveLists = Of(ObjectKind::kDriveList);
constexpr Kinds kWindows = Of(ObjectKind::kWindow);
// Every template control but the timer, which has no shared properties.
constexpr Kinds kControls = kButtons | kTextBoxes | kPictures | kLists | kScrollBars | kChecks | kOptions | kImages |
                            kLabels | kShapes | kFolderLists | kDriveLists | Of(ObjectKind::kFrame) |
                            Of(ObjectKind::kLine) | Of(ObjectKind::kTurtle);
// Windows and picture boxes draw: they share the drawing settings.
constexpr Kinds kSurfaces = kPictures | kWindows;

// How a property's value is converted between the language's phrase and the backend's attribute.
enum class Format {
  kYesNo, kNumber, kColour, kChoice, kText,
  kOnlyOne,     // 1 is yes, anything else no (a label's 透明化)
  kItemList,    // 一覧
  kSelectList,  // 選択一覧
  kAddItem,     // 追加
  kRemoveItem,  // 削除
  kScrollValue, // 数字: capped at the maximum, 16 bits
  kCaretLine,   // 行数
  kCaretColumn, // 桁数
  kHundredths,  // フォントサイズ: points, kept in hundredths
  kCursor,      // マウスカーソル: a shape number, a vocabulary word or a cursor file
};

// Read-only properties refuse a set with their own message; the others have no such property in the missing
// direction.
enum class Access { kBoth, kReadOnly, kGetOnly, kSetOnly };

// In every choice list, a word's position is the number handed to the backend, so the order
// matters; for example, オフ is IME mode 2.
constexpr TextView kImeModes[] = {u"普通",   u"オン",         u"オフ",   u"無効",      u"ひらがな",
                                  u"カタカナ", u"半角カタカナ", u"英数字", u"半角英数字"};
// 標準 0, 印刷用 1, ミリメートル 2, センチメートル 3.
constexpr TextView kScaleModes[] = {u"標準", u"印刷用", u"ミリメートル", u"センチメートル"};
constexpr TextView kAlignments[] = {u"左", u"右", u"中央"};
// Shape 5, the rounded square, shares its name with 4 and is set by number.
// マウスカーソル's words, by shape number.
constexpr TextView kCursorNames[] = {u"標準",     u"矢印",         u"十文字",     u"テキスト選択",
                                     u"２重の四角形", u"移動",         u"右上左下",   u"上下",
                                     u"左上右下",   u"左右",         u"上矢印",     u"砂時計",
                                     u"禁止",       u"矢印と砂時計", u"矢印とヘルプ", u"サイズ変更"};
// Dock positions in kDock's numbering: なし 0 through 右側 4.
constexpr TextView kDockNames[] = {u"なし", u"上側", u"下側", u"左側", u"右側"};
// On a get, shapes 4 and 5 both read back as 丸めの長方形.
constexpr TextView kShapeNames[] = {u"長方形", u"正方形", u"楕円", u"円", u"丸めの長方形", u"丸めの長方形"};

// attribute serves the number-like formats and textAttribute serves kText; the defaults fill rows
// that do not use them. choices is read only by kChoice.
struct PropertyRow {
  TextView name;
  Kinds kinds;
  Format format;
  Attribute attribute = Attribute::kValue;
  TextAttribute textAttribute = TextAttribute::kSelectedText;
  Access access = Access::kBoth;
  std::span<const TextView> choices = {};
};

// Rows are searched in order, and one name may appear on several rows for different kinds, each
// with its own format and access. チェック is a number 0 to 2 on a check box but yes/no on an option
// button. 個数 is kReadOnly on lists, so a set is refused with its own message, but kGetOnly on
// folder and drive lists, where a set reports no such property.
const PropertyRow kRows[] = {
    {u"エンター", kButtons, Format::kYesNo, Attribute::kDefaultButton},
    {u"キャンセル", kButtons, Format::kYesNo, Attribute::kCancelButton},
    {u"隠し文字", kTextBoxes, Format::kText, {}, TextAttribute::kPasswordCharacter},
    {u"選択", kTextBoxes, Format::kText, {}, TextAttribute::kSelectedText},
    {u"選択スタート", kTextBoxes, Format::kNumber, Attribute::kSelectionStart},
    {u"選択長さ", kTextBoxes, Format::kNumber, Attribute::kSelectionLength},
    {u"行数", kTextBoxes, Format::kCaretLine, {}, {}, Access::kGetOnly},
    {u"桁数", kTextBoxes, Format::kCaretColumn, {}, {}, Access::kGetOnly},
    {u"制限文字数", kTextBoxes, Format::kNumber, Attribute::kMaxLength},
    {u"ＩＭＥの状態", kTextBoxes, Format::kChoice, Attribute::kImeMode, {}, Access::kBoth, kImeModes},
    {u"折り返し", kTextBoxes | kLabels, Format::kYesNo, Attribute::kWordWrap},
    {u"自動調整", kPictures | kLabels, Format::kYesNo, Attribute::kAutoSize},
    {u"枠", kPictures, Format::kNumber, Attribute::kBorder},
    {u"再描画", kSurfaces, Format::kYesNo, Attribute::kAutoRedraw},
    {u"オブジェクト再描画", kWindows, Format::kYesNo, Attribute::kClipControls, {}, Access::kSetOnly},
    {u"描画モード", kSurfaces, Format::kNumber, Attribute::kDrawMode},
    {u"描画スタイル", kSurfaces, Format::kNumber, Attribute::kDrawStyle},
    {u"座標", kSurfaces, Format::kChoice, Attribute::kScaleMode, {}, Access::kBoth, kScaleModes},
    {u"数", kLists, Format::kNumber, Attribute::kItemCount, {}, Access::kReadOnly},
    {u"個数", kLists, Format::kNumber, Attribute::kItemCount, {}, Access::kReadOnly},
    {u"個数", kFolderLists | kDriveLists, Format::kNumber, Attribute::kItemCount, {}, Access::kGetOnly},
    {u"番号", kLists | kFolderLists | kDriveLists, Format::kNumber, Attribute::kSelectedIndex},
    {u"ソート", kLists, Format::kYesNo, Attribute::kSorted},
    {u"複数選択", kLists, Format::kYesNo, Attribute::kMultiSelect},
    {u"一覧", kLists, Format::kItemList},
    {u"選択一覧", kLists, Format::kSelectList, {}, {}, Access::kSetOnly},
    {u"追加", kLists, Format::kAddItem, {}, {}, Access::kSetOnly},
    {u"削除", kLists, Format::kRemoveItem, {}, {}, Access::kSetOnly},
    {u"最大幅", kScrollBars, Format::kNumber, Attribute::kLargeChange},
    {u"最小幅", kScrollBars, Format::kNumber, Attribute::kSmallChange},
    {u"最大値", kScrollBars, Format::kNumber, Attribute::kMaximum},
    {u"最高値", kScrollBars, Format::kNumber, Attribute::kMaximum},
    {u"最小値", kScrollBars, Format::kNumber, Attribute::kMinimum},
    {u"最低値", kScrollBars, Format::kNumber, Attribute::kMinimum},
    {u"数字", kScrollBars, Format::kScrollValue, Attribute::kValue},
    {u"チェック", kChecks, Format::kNumber, Attribute::kCheckState},
    {u"チェック", kOptions, Format::kYesNo, Attribute::kCheckState},
    {u"拡大縮小", kImages, Format::kYesNo, Attribute::kStretch},
    {u"透明化", kLabels, Format::kOnlyOne, Attribute::kTransparent},
    {u"表示位置", kLabels, Format::kChoice, Attribute::kAlignment, {}, Access::kBoth, kAlignments},
    {u"アクセスキー", kLabels, Format::kYesNo, Attribute::kAccessKey},
    {u"形", kShapes, Format::kChoice, Attribute::kShape, {}, Access::kBoth, kShapeNames},
    {u"線の太さ", kShapes, Format::kNumber, Attribute::kBorderWidth},
    {u"線の色", kShapes, Format::kColour, Attribute::kBorderColour},
    {u"線の種類", kShapes, Format::kNumber, Attribute::kBorderStyle},
    {u"塗りつぶし色", kShapes | kSurfaces, Format::kColour, Attribute::kFillColour, {}, Access::kSetOnly},
    {u"フォント名", kControls | kWindows, Format::kText, {}, TextAttribute::kFontName},
    {u"フォントサイズ", kControls | kWindows, Format::kHundredths, Attribute::kFontSize},
    {u"太字", kControls | kWindows, Format::kYesNo, Attribute::kBold},
    {u"斜体", kControls | kWindows, Format::kYesNo, Attribute::kItalic},
    {u"下線", kControls | kWindows, Format::kYesNo, Attribute::kUnderline},
    {u"取り消し線", kControls | kWindows, Format::kYesNo, Attribute::kStrikeOut},
    {u"タブインデックス", kControls, Format::kNumber, Attribute::kTabIndex},
    {u"タブ移動", kControls, Format::kYesNo, Attribute::kTabStop, {}, Access::kSetOnly},
    {u"階層", kControls, Format::kNumber, Attribute::kStackOrder, {}, Access::kSetOnly},
    {u"ドラッグ＆ドロップ", kControls, Format::kNumber, Attribute::kDropMode},
    {u"マウスカーソル", kControls | kWindows, Format::kCursor, Attribute::kCursorShape},
    {u"配置", kControls, Format::kChoice, Attribute::kDock, {}, Access::kBoth, kDockNames},
    {u"フォルダ", kFolderLists, Format::kText, {}, TextAttribute::kFolder},
    {u"ドライブ", kDriveLists, Format::kText, {}, TextAttribute::kDrive},
};

// A null result means this kind has no such property in the table.
const PropertyRow* FindRow(ObjectKind kind, TextView property) {
  for (const PropertyRow& row : kRows) {
    if (row.name == property && (row.kinds & Of(kind)) != 0) return &row;
  }
  return nullptr;
}

// Rounds half away from zero and clamps to the int range; NaN and the infinities give 0. For
// example, 2.5 gives 3 and 1e12 gives 2147483647.
int Whole(double number) {
  if (!std::isfinite(number)) return 0;
  return static_cast<int>(std::clamp(std::round(number), -2147483648.0, 2147483647.0));
}

Text Number(double value) { return engine::NumberText(value); }

// A word of the list gives its position. Otherwise a numeric text gives its rounded number, which
// is not checked against the list's length. Anything else gives none, and the set is skipped. For
// example, 座標 センチメートル gives 3 and 7 gives 7.
std::optional<int> ChoiceOf(const PropertyRow& row, const PropertyValue& value) {
  for (size_t i = 0; i < row.choices.size(); ++i) {
    if (row.choices[i] == value.text) return static_cast<int>(i);
  }
  if (engine::IsNumericText(value.text)) return Whole(value.number);
  return std::nullopt;
}

// The caret as the language counts it (CR LF is two characters) and the text before it.
Text TextBeforeCaret(ControlBackend& backend, ControlHandle control) {
  const Text text = backend.GetText(control);
  // With no selection start, the caret counts as 0.
  const int caret = backend.GetAttribute(control, Attribute::kSelectionStart).value_or(0);
  // A negative caret counts as 0 and a caret past the end is cut to the text's length, so substr
  // never throws.
  return text.substr(0, std::clamp<size_t>(static_cast<size_t>(std::max(caret, 0)), 0, text.size()));
}

}  // namespace

// A comma list as written gives its evaluated items. A text containing CR LF gives one item per
// line, each unescaped. Any other text is split by the language's list rules.
std::vector<Text> ListItemsOf(const PropertyValue& value) {
  if (value.writtenList) return value.items;
  if (value.text.find(u"\r\n") != Text::npos) {
    std::vector<Text> lines = engine::SplitLines(value.text);
    for (Text& line : lines) line = engine::UnescapeItem(line);
    return lines;
  }
  return engine::ListToItems(value.text);
}

// The position is the shape number: 標準 0, 砂時計 11. Any other word gives none.
std::optional<int> CursorShapeOfWord(TextView word) {
  const auto found = std::find(std::begin(kCursorNames), std::end(kCursorNames), word);
  if (found == std::end(kCursorNames)) return std::nullopt;
  return static_cast<int>(found - std::begin(kCursorNames));
}

// Looks at names alone, for any kind, unlike FindRow.
bool IsKindProperty(TextView property) {
  return std::any_of(std::begin(kRows), std::end(kRows), [&](const PropertyRow& row) { return row.name == property; });
}

PropertyOutcome SetKindProperty(ControlBackend& backend, ObjectKind kind, ControlHandle control, TextView property,
                                const PropertyValue& value) {
  const PropertyRow* row = FindRow(kind, property);
  if (row == nullptr) return PropertyOutcome::kNotMine;
  // A read-only row refuses with its own message, while a get-only row reports that the property
  // does not exist in this direction.
  if (row->access == Access::kReadOnly) return PropertyOutcome::kReadOnly;
  if (row->access == Access::kGetOnly) return PropertyOutcome::kNoSuchProperty;
  // Yes means any non-zero number, so text whose number is 0 counts as no.
  const bool yes = value.number != 0;
  switch (row->format) {
    case Format::kYesNo: backend.SetAttribute(control, row->attribute, yes ? 1 : 0); break;
    // Only the exact text 1 switches it on; 1.0 or 2 leave it off.
    case Format::kOnlyOne: backend.SetAttribute(control, row->attribute, value.text == u"1" ? 1 : 0); break;
    case Format::kNumber:
      // Non-numeric text sets nothing, yet still reports kDone.
      if (engine::IsNumericText(value.text)) backend.SetAttribute(control, row->attribute, Whole(value.number));
      break;
    case Format::kColour:
      backend.SetAttribute(control, row->attribute, static_cast<int>(ReadColourText(value.text)));
      break;
    case Format::kChoice:
      // A word not in the list that is also not a number leaves the attribute as it was.
      if (const std::optional<int> choice = ChoiceOf(*row, value)) {
        backend.SetAttribute(control, row->attribute, *choice);
      }
      break;
    case Format::kText: backend.SetTextAttribute(control, row->textAttribute, value.text); break;
    case Format::kItemList: {
      // Replacing the items makes the first item, index 0, the selected one.
      backend.SetItems(control, ListItemsOf(value));
      backend.SetAttribute(control, Attribute::kSelectedIndex, 0);
      break;
    }
    case Format::kSelectList: {
      // Each named item that the list holds becomes selected; the last one is the current item.
      const std::vector<Text> items = backend.Items(control);
      // Names the list does not hold are skipped. With duplicate items, only the first equal item
      // is selected.
      for (const Text& wanted : ListItemsOf(value)) {
        const auto found = std::find(items.begin(), items.end(), wanted);
        if (found != items.end()) backend.SetItemSelected(control, static_cast<int>(found - items.begin()), true);
      }
      break;
    }
    // The whole text becomes a single item; it is not split.
    case Format::kAddItem: backend.AddItem(control, value.text); break;
    case Format::kRemoveItem:
      // The number is passed straight through as the backend's index counted from 0.
      if (engine::IsNumericText(value.text)) backend.RemoveItem(control, Whole(value.number));
      break;
    case Format::kScrollValue: {
      if (!engine::IsNumericText(value.text)) break;
      // Values outside 16 bits report kTooLarge. Values inside are clamped to the limits taken in
      // either order; for example, with minimum 100 and maximum 0, a value of 150 becomes 100.
      if (value.number < -32768 || value.number > 32767) return PropertyOutcome::kTooLarge;
      // A missing limit widens the range to the full 16 bits.
      const int maximum = backend.GetAttribute(control, Attribute::kMaximum).value_or(32767);
      const int minimum = backend.GetAttribute(control, Attribute::kMinimum).value_or(-32768);
      backend.SetAttribute(control, Attribute::kValue, std::clamp(Whole(value.number), std::min(minimum, maximum),
                                                                  std::max(minimum, maximum)));
      break;
    }
    case Format::kCaretLine:
    // Rows of these formats are get-only and return at the access check above; this case only
    // keeps the switch complete.
    case Format::kCaretColumn: return PropertyOutcome::kNoSuchProperty;
    case Format::kHundredths:
      // Points are stored as hundredths: 10.5 becomes 1050.
      if (engine::IsNumericText(value.text)) backend.SetAttribute(control, row->attribute, Whole(value.number * 100));
      break;
    case Format::kCursor: {
      // A number names a shape; so does a word of the vocabulary, long ones included; any other text longer
      // than three characters is a cursor file.
      if (engine::IsNumericText(value.text) && value.number != 0) {
        backend.SetAttribute(control, row->attribute, Whole(value.number));
        break;
      }
      const auto word = std::find(std::begin(kCursorNames), std::end(kCursorNames), value.text);
      if (word != std::end(kCursorNames)) {
        backend.SetAttribute(control, row->attribute, static_cast<int>(word - std::begin(kCursorNames)));
      } else if (value.text.size() > 3) {
        backend.SetTextAttribute(control, TextAttribute::kCursorFile, value.text);
      } else if (engine::IsNumericText(value.text)) {
        // The text 0 reaches this branch because the first test skips zero, and it sets shape 0.
        // Short text that is neither a number nor a word of the vocabulary is ignored.
        backend.SetAttribute(control, row->attribute, 0);
      }
      break;
    }
  }
  return PropertyOutcome::kDone;
}

PropertyOutcome GetKindProperty(ControlBackend& backend, ObjectKind kind, ControlHandle control, TextView property,
                                Text& result) {
  const PropertyRow* row = FindRow(kind, property);
  if (row == nullptr) return PropertyOutcome::kNotMine;
  // Set-only rows have no getter. Read-only and get-only rows both read normally.
  if (row->access == Access::kSetOnly) return PropertyOutcome::kNoSuchProperty;
  switch (row->format) {
    case Format::kYesNo:
    case Format::kOnlyOne:
      // Any non-zero attribute reads as 1, and a missing one reads as 0.
      result = backend.GetAttribute(control, row->attribute).value_or(0) != 0 ? u"1" : u"0";
      break;
    case Format::kNumber:
    case Format::kScrollValue: result = Number(backend.GetAttribute(control, row->attribute).value_or(0)); break;
    case Format::kColour:
      result = ColourText(static_cast<ColourValue>(backend.GetAttribute(control, row->attribute).value_or(0)));
      break;
    case Format::kChoice: {
      const int choice = backend.GetAttribute(control, row->attribute).value_or(0);
      // A position outside the list reads back as its number; for example, 座標 7 gives 7.
      result = choice >= 0 && static_cast<size_t>(choice) < row->choices.size() ? Text(row->choices[choice])
                                                                                 : Number(choice);
      break;
    }
    case Format::kText: result = backend.GetTextAttribute(control, row->textAttribute).value_or(Text()); break;
    case Format::kItemList: {
      result.clear();
      // Items are joined with commas and no escaping; an empty list gives empty text.
      for (const Text& item : backend.Items(control)) result += (result.empty() ? Text() : Text(u",")) + item;
      break;
    }
    case Format::kCaretLine: {
      const Text before = TextBeforeCaret(backend, control);
      size_t breaks = 0;
      // Counts the CR LF pairs before the caret, and line numbers start at 1. For example, with
      // a\r\nb before the caret there is one break, so the result is 2.
      for (size_t at = before.find(u"\r\n"); at != Text::npos; at = before.find(u"\r\n", at + 2)) ++breaks;
      result = Number(static_cast<double>(breaks + 1));
      break;
    }
    case Format::kCaretColumn: {
      const Text before = TextBeforeCaret(backend, control);
      const size_t lastBreak = before.rfind(u"\r\n");
      const double caret = static_cast<double>(before.size());
      // Columns start at 1. For example, with ab\r\ncd before the caret the size is 6 and the last
      // break is at 2, so the result is 6 − 3 = 3; with ab alone it is 2 + 1 = 3.
      result = Number(lastBreak == Text::npos ? caret + 1 : caret - static_cast<double>(lastBreak + 1));
      break;
    }
    case Format::kSelectList:
    case Format::kAddItem:
    case Format::kRemoveItem: return PropertyOutcome::kNoSuchProperty;
    case Format::kHundredths:
      // Hundredths are read back as points: 1050 gives 10.5.
      result = Number(backend.GetAttribute(control, row->attribute).value_or(0) / 100.0);
      break;
    case Format::kCursor: {
      const int shape = backend.GetAttribute(control, row->attribute).value_or(0);
      // Shape 99 means a cursor file and reads back as the file's name; any other shape reads back
      // as its number.
      result = shape == 99 ? backend.GetTextAttribute(control, TextAttribute::kCursorFile).value_or(Text())
                           : Number(shape);
      break;
    }
  }
  return PropertyOutcome::kDone;
}

}  // namespace rvk::gui
