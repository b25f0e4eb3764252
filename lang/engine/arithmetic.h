// Arithmetic expressions: tokenised, turned into postfix once per distinct expression text, and run from that
// compiled form afterwards, because loops evaluate the same text many times.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

struct CompiledArithmetic {
  enum Kind : uint8_t { kOperand, kNumber, kOperator };
  struct Token {
    Kind kind;
    double number;         // the value of a kNumber, the operator code (1 + .. 7 \) of a kOperator
    Text text;             // a kOperand's phrase, evaluated at each run
    uint32_t operand = 0;  // a kOperand's place among the operands, counted from 0
  };
  std::vector<Token> postfix;
  uint32_t operandCount = 0;
};

// Operator characters a phrase is scanned for; any of them outside brackets makes the phrase arithmetic.
inline constexpr TextView kOperatorCharacters = u"＋－＊×／÷＾％￥+-*/^%\\";

CompiledArithmetic CompileArithmetic(TextView expression);

// One operator step; false when it fails (division by zero, overflow), leaving the left operand as the result.
bool ApplyOperator(int code, double left, double right, double& result);
// Rounds to 15 decimal places, halves to even; values too large to carry that many places are left alone.
double RoundTo15Places(double value);

// Runs a compiled expression; `operand(token)` gives the number an operand token's phrase stands for. A failing
// step leaves the left operand; the result is rounded to 15 decimal places.
template <class OperandNumber>
double RunArithmetic(const CompiledArithmetic& compiled, OperandNumber&& operand) {
  constexpr size_t kInlineDepth = 32;
  double inlineStack[kInlineDepth];
  std::vector<double> bigStack;
  double* stack = inlineStack;
  if (compiled.postfix.size() + 1 > kInlineDepth) {
    bigStack.resize(compiled.postfix.size() + 1);
    stack = bigStack.data();
  }
  stack[0] = 0;
  size_t depth = 0;
  for (const auto& token : compiled.postfix) {
    switch (token.kind) {
      case CompiledArithmetic::kNumber:
        stack[depth++] = token.number;
        break;
      case CompiledArithmetic::kOperand:
        stack[depth++] = operand(token);
        break;
      case CompiledArithmetic::kOperator:
        // Every operator lowers the depth by one; with fewer than two operands it computes nothing.
        if (depth >= 2) {
          double result;
          if (ApplyOperator(static_cast<int>(token.number), stack[depth - 2], stack[depth - 1], result)) {
            stack[depth - 2] = result;
          }
        }
        if (depth > 0) --depth;
        break;
    }
  }
  return RoundTo15Places(stack[0]);
}

struct TextHash {
  using is_transparent = void;
  size_t operator()(TextView text) const { return std::hash<TextView>{}(text); }
};

class ArithmeticCache {
 public:
  // The compiled form of `expression`, compiling it on first use. References stay valid until Clear.
  const CompiledArithmetic& Get(TextView expression);
  void Clear() { cache_.clear(); }

 private:
  std::unordered_map<Text, CompiledArithmetic, TextHash, std::equal_to<>> cache_;
};

}  // namespace rvk::engine
