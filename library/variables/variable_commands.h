// The commands, functions and setting that work on variables directly: 入れ, 計算, 足せ, 引け, 交換, 辞書保存,
// 辞書初期化, 辞書, 辞書一覧 and ここだけの変数.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::variables {

void Put(engine::Statement& statement, engine::ProgramContext& context);                // 入れ
void Calculate(engine::Statement& statement, engine::ProgramContext& context);          // 計算
void Add(engine::Statement& statement, engine::ProgramContext& context);                // 足せ
void Subtract(engine::Statement& statement, engine::ProgramContext& context);           // 引け
void Swap(engine::Statement& statement, engine::ProgramContext& context);               // 交換
void StoreInDictionary(engine::Statement& statement, engine::ProgramContext& context);  // 辞書保存
void InitialiseStructure(engine::Statement& statement, engine::ProgramContext& context);  // 辞書初期化

void DictionaryValue(Text& result, const Text& argument, engine::Engine& engine);  // 辞書
void DictionaryKeys(Text& result, const Text& argument, engine::Engine& engine);   // 辞書一覧

void LocalVariables(engine::Statement& statement, engine::Engine& engine);  // ここだけの変数

}  // namespace rvk::library::variables
