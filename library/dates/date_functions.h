// The date and time functions of the function table. Dates given to them are texts that ParseDateTime reads; a
// text that is no date reports error 41 and gives the empty text. "Now" is the engine's clock.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::dates {

void Now(Text& result, const Text& argument, engine::Engine& engine);               // 今
void Today(Text& result, const Text& argument, engine::Engine& engine);             // 日付
void TimeOfDay(Text& result, const Text& argument, engine::Engine& engine);         // 時間
void Timer(Text& result, const Text& argument, engine::Engine& engine);             // タイマー
void Year(Text& result, const Text& argument, engine::Engine& engine);              // 年
void Month(Text& result, const Text& argument, engine::Engine& engine);             // 月
void Day(Text& result, const Text& argument, engine::Engine& engine);               // 日
void Hour(Text& result, const Text& argument, engine::Engine& engine);              // 時
void Minute(Text& result, const Text& argument, engine::Engine& engine);            // 分
void Second(Text& result, const Text& argument, engine::Engine& engine);            // 秒
void WeekdayNumber(Text& result, const Text& argument, engine::Engine& engine);     // 曜日
void WeekdayNameOf(Text& result, const Text& argument, engine::Engine& engine);     // 曜日名
void DateAdd(Text& result, const Text& argument, engine::Engine& engine);           // 日付計算
void DateDifference(Text& result, const Text& argument, engine::Engine& engine);    // 日付差
void DateForm(Text& result, const Text& argument, engine::Engine& engine);          // 日付形式
void TimeForm(Text& result, const Text& argument, engine::Engine& engine);          // 時間形式
void SinceStartup(Text& result, const Text& argument, engine::Engine& engine);      // 起動時間

}  // namespace rvk::library::dates
