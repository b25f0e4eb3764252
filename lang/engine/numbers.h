// Numeric text: what the runtime accepts as a number wherever it asks whether a value is one.
#pragma once

#include "lang/text/text.h"

namespace rvk::engine {

// Surrounding blanks, a sign, digits with "," group separators, one decimal point, an exponent (E or D), a
// number in parentheses (negative), and "&H" / "&O" numbers. Dates and times are not numeric text.
bool IsNumericText(TextView text);

}  // namespace rvk::engine
