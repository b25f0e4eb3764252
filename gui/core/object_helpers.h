// Small helpers the object system's files share: trimming, number and yes/no texts, kind groups, and the property
// names this build knows. Internal to gui/core.
#pragma once

#include <algorithm>
#include <iterator>

#include "gui/core/control_properties.h"
#include "gui/core/object_names.h"
#include "lang/engine/numbers.h"
#include "lang/reader/brackets.h"

namespace rvk::gui::detail {

inline constexpr TextView kThis = u"この";
inline constexpr TextView kThat = u"その";

inline Text Trim(TextView text) { return Text(reader::TrimSpaces(text)); }

inline Text Number(double value) { return engine::NumberText(value); }
inline Text YesNo(bool value) { return value ? Text(u"1") : Text(u"0"); }

inline bool IsTextBox(ObjectKind kind) { return kind == ObjectKind::kText || kind == ObjectKind::kMultiLineText; }
inline bool IsListKind(ObjectKind kind) {
  return kind == ObjectKind::kList || kind == ObjectKind::kDropDownList || kind == ObjectKind::kComboBox;
}

// Property names that this build does not handle yet: they say so instead of 102.
inline constexpr TextView kNotBuiltProperties[] = {
    u"タブインデックス", u"タブ移動", u"文字セット", u"階層", u"ドラッグ＆ドロップ", u"ハンドル", u"ＤＣハンドル",
    u"コンテキストハンドル"};

inline bool NotBuilt(TextView property) {
  return std::find(std::begin(kNotBuiltProperties), std::end(kNotBuiltProperties), property) !=
         std::end(kNotBuiltProperties);
}

inline constexpr TextView kBuiltProperties[] = {
    u"位置", u"大きさ", u"位置と大きさ", u"縦", u"横", u"幅", u"高さ", u"名前", u"内容", u"表示", u"有効", u"色",
    u"背景", u"ヒント", u"情報", u"入力ロック", u"種類", u"オブジェクト名", u"オブジェクト番号", u"中の幅",
    u"中の高さ", u"中の大きさ", u"時間", u"間隔", u"表示場所", u"オブジェクト数", u"状態", u"アイコン", u"位置固定",
    u"透明度", u"最前面", u"初期状態", u"タスクバー表示", u"最小化ボタン", u"最大化ボタン", u"システムメニュー",
    u"絵", u"イメージ", u"透明色", u"変形", u"描画ロック"};

// Whether a name is a property some object of this build has (or reports as not built yet).
inline bool KnownProperty(TextView property) {
  return NotBuilt(property) || IsKindProperty(property) ||
         std::find(std::begin(kBuiltProperties), std::end(kBuiltProperties), property) != std::end(kBuiltProperties);
}

}  // namespace rvk::gui::detail
