// The handlers of the string functions and commands, as the command and function tables name them.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::strings {

using engine::Engine;

// Cutting (cutting.cpp)
void Left(Text& result, const Text& argument, Engine& engine);                // 左
void Right(Text& result, const Text& argument, Engine& engine);               // 右
void Middle(Text& result, const Text& argument, Engine& engine);              // 真ん中
void LeftFromBack(Text& result, const Text& argument, Engine& engine);        // 後ろから左
void Extract(Text& result, const Text& argument, Engine& engine);             // 取り出せ
void Item(Text& result, const Text& argument, Engine& engine);                // 情報
void OneLine(Text& result, const Text& argument, Engine& engine);             // 一行だけ
void TrimSpaces(Text& result, const Text& argument, Engine& engine);          // スペース削除
void TrimLeftSpaces(Text& result, const Text& argument, Engine& engine);      // 左のスペース削除
void TrimRightSpaces(Text& result, const Text& argument, Engine& engine);     // 右のスペース削除
void Split(Text& result, const Text& argument, Engine& engine);               // 区切れ
void Join(Text& result, const Text& argument, Engine& engine);                // 繋げろ

// Searching and counting (searching.cpp)
void Find(Text& result, const Text& argument, Engine& engine);                // 探せ
void FindFromBack(Text& result, const Text& argument, Engine& engine);        // 後ろから探せ
void HowMany(Text& result, const Text& argument, Engine& engine);             // いくつ
void LineCount(Text& result, const Text& argument, Engine& engine);           // 行数, 何行
void Length(Text& result, const Text& argument, Engine& engine);              // 文字数
void ByteLength(Text& result, const Text& argument, Engine& engine);          // バイト文字数
void Search(engine::Statement& statement, engine::ProgramContext& context);   // 検索 (command)

// Replacing (replacing.cpp)
void Replace(Text& result, const Text& argument, Engine& engine);             // 置き換え, 置換

// Conversion (conversion.cpp)
void LineBreak(Text& result, const Text& argument, Engine& engine);           // 改行, エンター
void Tab(Text& result, const Text& argument, Engine& engine);                 // タブ
void UpperCase(Text& result, const Text& argument, Engine& engine);           // 大文字
void LowerCase(Text& result, const Text& argument, Engine& engine);           // 小文字
void FullWidth(Text& result, const Text& argument, Engine& engine);           // 全角
void HalfWidth(Text& result, const Text& argument, Engine& engine);           // 半角
void Hiragana(Text& result, const Text& argument, Engine& engine);            // ひらがな
void Katakana(Text& result, const Text& argument, Engine& engine);            // カタカナ
void CharacterCode(Text& result, const Text& argument, Engine& engine);       // アスキー
void Character(Text& result, const Text& argument, Engine& engine);           // キャラクタ
void Repeat(Text& result, const Text& argument, Engine& engine);              // 繰り返せ
void Spaces(Text& result, const Text& argument, Engine& engine);              // スペース

// Readings (readings.cpp)
void Furigana(Text& result, const Text& argument, Engine& engine);            // ふりがな

// Formatting (formatting.cpp)
void Format(Text& result, const Text& argument, Engine& engine);              // 書式
void Percent(Text& result, const Text& argument, Engine& engine);             // パーセント
void Currency(Text& result, const Text& argument, Engine& engine);            // 通貨形式

// Regular expressions (patterns.cpp)
void PatternReplace(Text& result, const Text& argument, Engine& engine);      // パターン置き換え, パターン置換
void PatternSearch(engine::Statement& statement, engine::ProgramContext& context);    // パターン検索
void PatternSubmatch(engine::Statement& statement, engine::ProgramContext& context);  // パターンサブマッチ

}  // namespace rvk::library::strings
