// 並び替え: sorting a variable's list or table in place.
//
// Every order is a stable sort, so records with equal keys keep the order they had: the orders were first
// described as a selection sort and a Shell sort, which give the same sequence of keys but may swap records whose
// keys are equal.
#pragma once

#include <functional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::lists {

enum class SortOrder {
  kUnchanged,          // a word that names no order
  kShuffle,            // ランダム, 適当
  kDates,              // 日付順: keys read as date texts; keys that are no date keep their places
  kAscendingNumbers,   // 小さい順: keys read with ToNumber
  kDescendingNumbers,  // 大きい順
  kReverse,            // 逆, 降順: the records in reverse, keys unread
  kNames,              // 名前順: by character code (UTF-16 code units)
  kReadings,           // 漢字順: by the keys' readings, compared as 名前順 does
};
SortOrder SortOrderNamed(TextView word);

// Where each record goes: result[i] is the index of the record that ends up at position i. `random(n)` answers a
// whole number from 0 to n - 1 (used by kShuffle only); `currentYear` completes dates written without a year.
// kReadings sorts the keys as names: the caller passes the readings as keys.
std::vector<size_t> SortPermutation(const std::vector<Text>& keys, SortOrder order,
                                    const std::function<size_t(size_t)>& random, int currentYear);

}  // namespace rvk::library::lists
