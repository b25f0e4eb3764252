/*
 * Turns written object names into a kind, a 16-bit number and a canonical spelling, and builds the
 * keys and event-procedure names that name lookups compare against. ParseName trims a name, takes
 * the first kind word from the ordered table that prefixes it, reads or evaluates the rest as the
 * number, and rebuilds the canonical name from kind word and number. NameKey and HalfWidthAscii
 * fold width and letter case so that different spellings meet. The event-name builders list
 * candidate procedure names in the order they are tried.
 */
#include "gui/core/object_names.h"

#include <cmath>

#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"
#include "library/text/width_and_kana.h"

namespace rvk::gui {
namespace {

// MatchKind returns the first prefix match, so a word that begins with a shorter word in the table
// must come before it. Only the six window rows set windowStyle; the others keep -1.
constexpr KindWord kKinds[] = {
    {u"ウィンドウ", ObjectKind::kWindow, 0},
    {u"固定ウィンドウ", ObjectKind::kWindow, 1},
    {u"縁無しウィンドウ", ObjectKind::kWindow, 2},
    {u"ツールウィンドウ", ObjectKind::kWindow, 3},
    {u"固定ツールウィンドウ", ObjectKind::kWindow, 4},
    {u"フルスクリーン", ObjectKind::kWindow, 5},
    {u"ボタン", ObjectKind::kButton},
    {u"テキスト", ObjectKind::kText},
    {u"文章テキスト", ObjectKind::kMultiLineText},
    {u"ピクチャー", ObjectKind::kPicture},
    {u"イメージ", ObjectKind::kImage},
    {u"ラベル", ObjectKind::kLabel},
    {u"選択リスト", ObjectKind::kDropDownList},
    {u"入力選択リスト", ObjectKind::kComboBox},
    {u"縦スクロールバー", ObjectKind::kVScrollBar},
    {u"横スクロールバー", ObjectKind::kHScrollBar},
    {u"チェック", ObjectKind::kCheck},
    {u"オプション", ObjectKind::kOption},
    {u"リストビュー", ObjectKind::kListView},
    {u"リスト", ObjectKind::kList},
    {u"フレーム", ObjectKind::kFrame},
    {u"形", ObjectKind::kShape},
    {u"ライン", ObjectKind::kLine},
    {u"フォルダリスト", ObjectKind::kFolderList},
    {u"ドライブリスト", ObjectKind::kDriveList},
    {u"拡張オブジェクト", ObjectKind::kExtensionObject},
    {u"ツールバー", ObjectKind::kToolbar},
    {u"プログレスバー", ObjectKind::kProgressBar},
    {u"ツリービュー", ObjectKind::kTreeView},
    {u"ステータスバー", ObjectKind::kStatusBar},
    {u"タブ", ObjectKind::kTab},
    {u"スライダ", ObjectKind::kSlider},
    {u"拡張テキスト", ObjectKind::kExtendedText},
    {u"ブラウザ", ObjectKind::kBrowser},
    {u"表", ObjectKind::kGrid},
    {u"カメ", ObjectKind::kTurtle},
    {u"タイマー", ObjectKind::kTimer},
};

Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

// Rounds with the current rounding mode, which by default sends halves to even, so 2.5 gives 2.
// NaN, infinities and anything outside -32768..32767 give 0 instead of wrapping.
int ToInt16(double value) {
  if (!std::isfinite(value)) return 0;
  value = std::nearbyint(value);
  if (value < -32768 || value > 32767) return 0;
  return static_cast<int>(value);
}

}  // namespace

std::span<const KindWord> KindWords() { return kKinds; }

const KindWord* MatchKind(TextView name) {
  for (const KindWord& kind : kKinds) {
    if (name.starts_with(kind.word)) return &kind;
  }
  return nullptr;
}

Text FullWidthName(TextView name) { return library::ToFullWidth(name); }

bool IsMainWindowName(TextView name) { return name == u"ウィンドウ０" || name == u"ウィンドウ0"; }

Text NameKey(TextView name) {
  Text key = library::ToFullWidth(name);
  for (char16_t& c : key) {
    // This runs after ToFullWidth, so only full-width lower-case letters are shifted by the fixed
    // offset: ｂ becomes Ｂ.
    if (c >= u'ａ' && c <= u'ｚ') c = static_cast<char16_t>(c - u'ａ' + u'Ａ');
  }
  return key;
}

Text HalfWidthAscii(TextView text) {
  Text result(text);
  // Letters and digits only: ＆ in ドラッグ＆ドロップ is part of the event word.
  for (char16_t& c : result) {
    if ((c >= u'０' && c <= u'９') || (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ')) {
      // Full-width forms sit a fixed distance from ASCII: １ (U+FF11) minus 0xFF01 plus 0x21 gives
      // U+0031, which is '1'.
      c = static_cast<char16_t>(c - 0xFF01 + 0x21);
    }
  }
  return result;
}

ParsedName ParseName(TextView name, const std::function<Text(TextView)>& evaluate) {
  ParsedName parsed;
  const Text trimmed = Trim(name);
  parsed.kind = MatchKind(trimmed);
  if (parsed.kind == nullptr) return parsed;
  // The kind word's length skips it, and spaces before the number are dropped. For example, ボタン 01
  // leaves 01, which is read as 1.
  const Text rest = Trim(TextView(trimmed).substr(parsed.kind->word.size()));
  parsed.hasNumber = !rest.empty();
  if (parsed.hasNumber) {
    // A timer's number is a plain number; other kinds evaluate theirs (ボタン（i+1）).
    const Text value = parsed.kind->kind == ObjectKind::kTimer ? HalfWidthAscii(rest) : evaluate(rest);
    if (engine::IsNumericText(value)) parsed.number = ToInt16(engine::ToNumber(value));
  }
  parsed.canonical = Text(parsed.kind->word);
  // A window with no number keeps its bare kind word. Any other kind always gets a number, so ボタン
  // becomes ボタン0, and a non-numeric part also gives 0.
  if (parsed.kind->kind != ObjectKind::kWindow || parsed.hasNumber) {
    for (char c : std::to_string(parsed.number)) parsed.canonical += static_cast<char16_t>(c);
  }
  return parsed;
}

std::optional<PropertyPath> SplitPropertyPath(TextView path) {
  const size_t at = reader::FindFirstOutside(path, u"の", reader::kCommentPairs);
  if (at == TextView::npos) return std::nullopt;
  // Adding 1 steps over の, which is a single UTF-16 code unit.
  PropertyPath split{Trim(path.substr(0, at)), Trim(path.substr(at + 1))};
  if (split.object.empty() || split.property.empty()) return std::nullopt;
  return split;
}

std::vector<Text> ControlEventNames(TextView windowName, TextView windowKind, TextView objectName, TextView kind,
                                    int number, TextView eventWord) {
  const Text w = windowName.empty() ? Text() : Text(windowName) + u"の";
  std::vector<Text> names;
  // Element 0 is tried only by kind word. With window W, kind ボタン and event word をクリック, the only
  // name is Wのボタンをクリック.
  if (number == 0) {
    names.push_back(w + Text(kind) + Text(eventWord));
    return names;
  }
  if (!objectName.empty()) names.push_back(w + Text(objectName) + Text(eventWord));
  names.push_back(w + Text(kind) + Text(eventWord));
  // The main window has no kind word; ウィンドウのボタン1をクリック belongs to windows that have one.
  if (!windowKind.empty() && !objectName.empty()) {
    names.push_back(Text(windowKind) + u"の" + Text(objectName) + Text(eventWord));
  }
  return names;
}

std::vector<Text> TimerEventNames(TextView windowName, int number, TextView eventWord) {
  Text name = windowName.empty() ? Text() : Text(windowName) + u"の";
  name += u"タイマー";
  for (char c : std::to_string(number)) name += static_cast<char16_t>(c);
  return {name + Text(eventWord)};
}

std::vector<Text> WindowEventNames(TextView windowName, TextView windowKind, TextView eventWord) {
  std::vector<Text> names{Text(windowName) + Text(eventWord)};
  // When the registered name is the kind word itself, one entry is kept so that the same procedure
  // is not listed twice.
  if (windowKind != windowName) names.push_back(Text(windowKind) + Text(eventWord));
  return names;
}

Text KeyName(int code, bool shift, bool ctrl, bool alt) {
  Text name;
  if (code == 13) {
    name = u"エンター";
  } else if (code == 8) {
    name = u"BackSpace";
  } else if (code == 9) {
    name = u"Tab";
  } else if (code == 226) {
    name = u"_";
  } else if (code >= 47 && code <= 90) {
    name = Text(1, static_cast<char16_t>(code));
  } else if (code >= 186 && code <= 191) {
    // Codes 186..191 and 192..223 are moved down by fixed offsets to printable characters; for
    // example, 192 gives character 64, '@'. Codes in no range fall back to decimal digits.
    name = Text(1, static_cast<char16_t>(code - 144));
  } else if (code >= 192 && code <= 223) {
    name = Text(1, static_cast<char16_t>(code - 128));
  } else {
    for (char c : std::to_string(code)) name += static_cast<char16_t>(c);
  }
  // Prefixes wrap outward: shift first, then alt, then ctrl. A modifier key pressed on its own
  // (16, 17 or 18) is not prefixed with itself.
  if (shift && code != 16) name = u"シフト＋" + name;
  if (alt && code != 18) name = u"オルト＋" + name;
  if (ctrl && code != 17) name = u"コントロール＋" + name;
  return name;
}

}  // namespace rvk::gui
