// Arithmetic expressions: tokenised, turned into postfix once per distinct expression text, and run from that
// compiled form afterwards, because loops evaluate the same text many times.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

struct CompiledArithmetic {
  enum Kind : uint8_t { kOperand, kNumber, kOperator };
  struct Token {
    Kind kind;
    double number;  // the value of a kNumber, the operator code (1 + .. 7 \) of a kOperator
    Text text;      // a kOperand's phrase, evaluated at each run
  };
  std::vector<Token> postfix;
};

// Operator characters a phrase is scanned for; any of them outside brackets makes the phrase arithmetic.
inline constexpr TextView kOperatorCharacters = u"＋－＊×／÷＾％￥+-*/^%\\";

CompiledArithmetic CompileArithmetic(TextView expression);

// Runs a compiled expression; `operand` gives the number an operand phrase stands for. A failing step (division
// by zero, overflow) leaves the left operand; the result is rounded to 15 decimal places.
double RunArithmetic(const CompiledArithmetic& compiled, const std::function<double(const Text&)>& operand);

class ArithmeticCache {
 public:
  // The compiled form of `expression`, compiling it on first use.
  const CompiledArithmetic& Get(TextView expression);
  void Clear() { cache_.clear(); }

 private:
  std::unordered_map<Text, CompiledArithmetic> cache_;
};

}  // namespace rvk::engine
