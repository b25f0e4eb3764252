// The condition evaluator: judges a condition text such as Ａ＝１, 点数が 80 (with a comparison word chosen by
// the statement), ファイル名が "存在する", or a group of bracketed sub-conditions ［…］［…］.
#pragma once

#include "lang/text/text.h"

namespace rvk::engine {

class Engine;

// Comparison modes. Modes 2 to 5 come from an operator or from a comparison word; the others from the right side.
enum ConditionMode : int {
  kFindOperator = 0,  // as a parameter: look for the operator in the text (equality when there is none)
  kEqual = 0,
  kNotEqual = 1,
  kGreater = 2,
  kLess = 3,
  kGreaterOrEqual = 4,
  kLessOrEqual = 5,
  kRange = 6,   // x から y
  kEither = 7,  // x または y
  kExists = 10,
  kUpperCase = 11,
  kLowerCase = 12,
  kHiragana = 13,
  kKatakana = 14,
  kHalfWidth = 15,
  kFullWidth = 16,
  kNumber = 17,
  kNotNumber = 18,
  kPattern = 19,
  kObject = 20,
  kEmpty = 21,
  kFileExists = 101,
  kFolderExists = 102,
};

// One condition. An unrecognisable condition reports error 3 and is false.
bool EvaluateCondition(Engine& engine, int mode, TextView text);

// A condition made of sub-conditions in ［ ］ (outside 「 」 and parentheses): all must hold, or, with `any`
// (the word のどれか), at least one. Text without sub-conditions is one condition.
bool EvaluateConditionGroup(Engine& engine, TextView text, int mode, bool any);

// The test mode a quoted right side names ("数字" → kNumber …); any other text is a pattern (kPattern).
int QuotedTestMode(TextView name);

}  // namespace rvk::engine
