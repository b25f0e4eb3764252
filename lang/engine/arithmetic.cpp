/*
 * Turns an arithmetic phrase into postfix tokens and carries out single operator steps. Full-width
 * signs and × ÷ are mapped to ASCII, the text is cut into spaced tokens, and a shunting-yard pass
 * orders them. Numeric tokens are converted once, and the rest become numbered operands that the
 * caller evaluates. ArithmeticCache keeps one compiled form for each distinct text.
 */
#include "lang/engine/arithmetic.h"

#include <cmath>

#include "lang/engine/numbers.h"

namespace rvk::engine {

namespace {

constexpr TextView kBinaryOperators = u"+-*/^%\\";
constexpr TextView kSyntaxCharacters = u"+-*/^%()\\";

// Each character maps to exactly one character, so positions and length are unchanged.
Text NormaliseOperators(TextView expression) {
  Text out(expression);
  for (auto& c : out) {
    switch (c) {
      case u'＋': c = u'+'; break;
      case u'－': c = u'-'; break;
      case u'＊': case u'×': c = u'*'; break;
      case u'／': case u'÷': c = u'/'; break;
      case u'＾': c = u'^'; break;
      case u'（': c = u'('; break;
      case u'）': c = u')'; break;
      case u'￥': c = u'\\'; break;
      case u'％': c = u'%'; break;
      default: break;
    }
  }
  return out;
}

// Space-separated tokens. A parenthesis glued to an operand opens a call or an index and stays inside the
// operand (as full-width parentheses); a minus at the start or after "(" is multiplication by -1.
std::vector<Text> Tokenise(TextView expression) {
  Text s;
  int depth = 0;
  for (char16_t c : expression) {
    if (kSyntaxCharacters.find(c) == TextView::npos) {
      s += c;
      continue;
    }
    Text piece(1, c);
    // Traced: "-3" becomes "-1 * 3", and "(-2)" becomes "( -1 * 2 )".
    if (c == u'-' && (s.empty() || s.ends_with(u"( "))) piece = u"-1 *";
    const bool glued = !s.empty() && s.back() != u' ';
    // In "f(x+1)" the glued "(" raises depth, so "+", "1" and the closing ")" are copied in and
    // "f（x+1）" stays one token.
    if (c == u'(' && glued) {
      s += u'（';
      ++depth;
    } else if (c == u')' && depth >= 1) {
      s += u'）';
      --depth;
    } else if (depth > 0) {
      s += c;
    } else {
      if (glued) s += u' ';
      s += piece;
      s += u' ';
    }
  }
  std::vector<Text> tokens;
  size_t start = 0;
  for (size_t at = s.find(u' '); at != Text::npos; at = s.find(u' ', start)) {
    if (at > start) tokens.push_back(s.substr(start, at - start));
    start = at + 1;
  }
  if (start < s.size()) tokens.push_back(s.substr(start));
  return tokens;
}

int Priority(const Text& token) {
  if (token.size() == 1) {
    switch (token[0]) {
      case u'+': case u'-': return 1;
      case u'*': case u'/': case u'\\': case u'%': return 2;
      case u'^': return 3;
      default: break;
    }
  }
  // Operands and "(" rank 4, above every operator, so an operand waits on the stack until
  // whichever token comes next flushes it to the output.
  return 4;
}

int OperatorCode(const Text& token) {
  if (token.size() != 1) return 0;
  const size_t at = kBinaryOperators.find(token[0]);
  if (at == TextView::npos) return 0;
  constexpr int kCodes[] = {1, 2, 3, 4, 5, 6, 7};  // + - * / ^ % \ in the order of kBinaryOperators
  return kCodes[at];
}

}  // namespace

double RoundTo15Places(double value) {
  // Beyond 1e3, fifteen decimals need more significant digits than a double carries. Traced:
  // 0.1+0.2 is 0.30000000000000004; times 1e15 that rounds to 300000000000000, giving 0.3.
  if (std::fabs(value) >= 1e3) return value;
  const double rounded = std::nearbyint(value * 1e15) / 1e15;
  return std::isfinite(rounded) ? rounded : value;
}

bool ApplyOperator(int code, double left, double right, double& result) {
  switch (code) {
    case 1: result = left + right; break;
    case 2: result = left - right; break;
    case 3: result = left * right; break;
    case 4:
      if (right == 0) return false;
      result = left / right;
      break;
    case 5: result = std::pow(left, right); break;
    case 6:
    case 7: {
      int32_t a, b;
      if (!ToInt32(left, a) || !ToInt32(right, b) || b == 0) return false;
      if (a == INT32_MIN && b == -1) return false;
      result = code == 6 ? a % b : a / b;
      break;
    }
    default: return false;
  }
  // An infinite or NaN result, such as pow overflowing, counts as a failure.
  return std::isfinite(result);
}

CompiledArithmetic CompileArithmetic(TextView expression) {
  const std::vector<Text> tokens = Tokenise(NormaliseOperators(expression));
  std::vector<Text> output;
  std::vector<Text> waiting;
  for (const Text& token : tokens) {
    if (token == u")") {
      while (!waiting.empty() && waiting.back() != u"(") {
        output.push_back(waiting.back());
        waiting.pop_back();
      }
      // A ")" with no "(" waiting has already flushed the whole stack into the output.
      if (!waiting.empty()) waiting.pop_back();
      continue;
    }
    const int priority = Priority(token);
    // Popping on equal priority makes every operator left-associative: "2+3*4" gives 2 3 4 * +,
    // and "2^3^2" runs as (2^3)^2.
    while (!waiting.empty() && waiting.back() != u"(" && Priority(waiting.back()) >= priority) {
      output.push_back(waiting.back());
      waiting.pop_back();
    }
    waiting.push_back(token);
  }
  while (!waiting.empty()) {
    output.push_back(waiting.back());
    waiting.pop_back();
  }

  CompiledArithmetic compiled;
  compiled.postfix.reserve(output.size());
  for (Text& token : output) {
    if (const int code = OperatorCode(token)) {
      compiled.postfix.push_back({CompiledArithmetic::kOperator, static_cast<double>(code), {}});
    } else if (IsNumericText(token)) {
      compiled.postfix.push_back({CompiledArithmetic::kNumber, ToNumber(token), {}});
    } else {
      compiled.postfix.push_back({CompiledArithmetic::kOperand, 0, std::move(token), compiled.operandCount++});
    }
  }
  return compiled;
}

const CompiledArithmetic& ArithmeticCache::Get(TextView expression) {
  auto found = cache_.find(expression);
  // The transparent hash and equal_to<> let a TextView look up without building a Text; only a
  // miss copies the key.
  if (found == cache_.end()) found = cache_.emplace(Text(expression), CompileArithmetic(expression)).first;
  return found->second;
}

}  // namespace rvk::engine
