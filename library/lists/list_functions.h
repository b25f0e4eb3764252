// The list and table functions and the command 並び替え, as the function and command tables wire them.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::lists {

void ArrayCount(Text& result, const Text& argument, engine::Engine& engine);      // 配列数
void ArraySearch(Text& result, const Text& argument, engine::Engine& engine);     // 配列検索
void ArrayExtract(Text& result, const Text& argument, engine::Engine& engine);    // 配列取り出し
void ColumnExtract(Text& result, const Text& argument, engine::Engine& engine);   // 列取り出し
void ArrayJudge(Text& result, const Text& argument, engine::Engine& engine);      // 配列判別
void ArrayDelete(Text& result, const Text& argument, engine::Engine& engine);     // 配列削除
void ArrayInsert(Text& result, const Text& argument, engine::Engine& engine);     // 配列挿入
void ArrayProcess(Text& result, const Text& argument, engine::Engine& engine);    // 配列処理
void Total(Text& result, const Text& argument, engine::Engine& engine);           // 合計
void Average(Text& result, const Text& argument, engine::Engine& engine);         // 平均
void DeviationScore(Text& result, const Text& argument, engine::Engine& engine);  // 偏差値

void Sort(engine::Statement& statement, engine::ProgramContext& context);  // 並び替え

}  // namespace rvk::library::lists
