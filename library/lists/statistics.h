// 合計, 平均 and 偏差値: numbers computed over the items of one column.
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::library::lists {

// Items are read with ToNumber (escaped items unescaped first); an item that is not a number counts as its
// leading number, or 0.
double SumOfItems(const std::vector<Text>& items);
// No items average to 0, as their sum is 0.
double AverageOfItems(const std::vector<Text>& items);

// 50 + R((x − mean) / sd × 100) / 100 per item, R rounding halves to even, mean and variance accumulated in single
// precision. So the scores spread one point per standard deviation (40,60 gives 49,51), not the ten points of the
// school convention. When all items are equal (sd 0) every score is 50.
std::vector<double> DeviationScores(const std::vector<Text>& items);

}  // namespace rvk::library::lists
