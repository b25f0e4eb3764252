/*
 * Computes 合計, 平均 and 偏差値 over the items ColumnItems gives for a column, reading each item as a
 * number after ItemValue. Each handler evaluates the text, checks the column with ColumnArgument
 * and formats the numbers, failing with an overflow when one of them is not finite.
 */
#include "library/lists/statistics.h"

#include <cmath>

#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "library/lists/list_arguments.h"
#include "library/lists/list_functions.h"
#include "library/lists/list_pieces.h"

namespace rvk::library::lists {

using namespace engine;

namespace {

// A sum past the largest real is an overflow of the function, reported as the language reports overflows.
Text FiniteNumberText(double number) {
  if (!std::isfinite(number)) throw RuntimeFailure{u"sum out of range", true};
  return NumberText(number);
}

}  // namespace

double SumOfItems(const std::vector<Text>& items) {
  double sum = 0;
  // Summed in double precision, unlike DeviationScores; an empty list sums to 0.
  for (const Text& item : items) sum += ToNumber(ItemValue(item));
  return sum;
}

double AverageOfItems(const std::vector<Text>& items) {
  if (items.empty()) return 0;
  return SumOfItems(items) / static_cast<double>(items.size());
}

std::vector<double> DeviationScores(const std::vector<Text>& items) {
  std::vector<double> values;
  values.reserve(items.size());
  for (const Text& item : items) values.push_back(ToNumber(ItemValue(item)));
  if (values.empty()) return {};
  // The float accumulators round after every addition, as the casts force, while each deviation x
  // - mean is computed in double.
  const float n = static_cast<float>(values.size());
  float sum = 0;
  for (double x : values) sum = static_cast<float>(sum + x);
  const float mean = sum / n;
  float squares = 0;
  for (double x : values) squares = static_cast<float>(squares + (x - mean) * (x - mean));
  // Population standard deviation, dividing by n rather than n - 1. Example: items 1,2,3 give mean
  // 2, sd about 0.816 and scores 48.78, 50, 51.22.
  const float sd = std::sqrt(squares / n);
  std::vector<double> scores;
  scores.reserve(values.size());
  for (double x : values) {
    // Equal items deviate by nothing; without this they would divide 0 by 0.
    const double z = sd > 0 ? std::nearbyint((x - mean) / sd * 100) / 100 : 0;
    scores.push_back(50 + z);
  }
  return scores;
}

void Total(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text text = engine.EvaluatePhrase(slots[0]);
  result = FiniteNumberText(SumOfItems(ColumnItems(text, ColumnArgument(engine, slots[1], 16))));
}

void Average(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text text = engine.EvaluatePhrase(slots[0]);
  // 平均 takes a 32-bit column, while 合計 and 偏差値 take 16-bit ones.
  result = FiniteNumberText(AverageOfItems(ColumnItems(text, ColumnArgument(engine, slots[1], 32))));
}

void DeviationScore(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text text = engine.EvaluatePhrase(slots[0]);
  Text scores;
  bool first = true;
  for (double score : DeviationScores(ColumnItems(text, ColumnArgument(engine, slots[1], 16)))) {
    if (!first) scores += u',';
    // Every score passes the finiteness check, so one non-finite score fails the whole function,
    // not just its own item.
    scores += FiniteNumberText(score);
    first = false;
  }
  result = scores;
}

}  // namespace rvk::library::lists
