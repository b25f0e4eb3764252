// The numeric test, the number reader, the number text form, arithmetic, and width/kana conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "lang/engine/arithmetic.h"
#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/text/width_and_kana.h"

namespace rvk::engine {
namespace {

// Converts to UTF-8 so that a failing check prints the text under test.
std::string U8(TextView t) { return text::ToUtf8(t); }

// Accepted forms are surrounding spaces, a leading sign or point, grouping commas, E or D
// exponents, a parenthesised negative, &H and &O prefixes, and full-width digits and signs. A bare
// sign, a dangling exponent, dates, times, a second point, a prefix without valid digits and a
// leading comma are rejected.
TEST(NumericTextTest, AcceptsTheLanguagesForms) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"5", true},      {u" 5 ", true},     {u"-1.5", true},   {u"+.5", true},    {u"1,000", true},
      {u"1e3", true},    {u"2D-2", true},    {u"(5)", true},    {u"&HFF", true},   {u"&o17", true},
      {u"１２", true},   {u"－３", true},    {u"", false},      {u"-", false},     {u"1e", false},
      {u"2003/1/1", false}, {u"12:00", false}, {u"1.2.3", false}, {u"&H", false},  {u"&HG", false},
      {u"abc", false},   {u",1", false},
  };
  for (const auto& [text, numeric] : cases) EXPECT_EQ(IsNumericText(text), numeric) << U8(text);
}

// Text that is numeric as a whole is read completely; otherwise only the leading number counts, so
// "1,000円" gives 1 because the comma ends it. "&HFFFFFFFF" reads as -1, and an exponent that
// overflows, as in 1e999, gives 0.
TEST(ToNumberTest, ReadsNumericTextOrTheLeadingNumber) {
  const std::pair<const char16_t*, double> cases[] = {
      {u"1,234.5", 1234.5}, {u"(5)", -5},      {u"&HFF", 255},      {u"&HFFFFFFFF", -1}, {u"&O17", 15},
      {u"1E+3", 1000},      {u"１２３", 123},  {u"12abc", 12},      {u"  -3.5円", -3.5}, {u"abc", 0},
      {u"", 0},             {u"2003/1/1", 2003}, {u"1,000円", 1},  {u"１e2", 100},      {u"1e999", 0},
  };
  for (const auto& [text, number] : cases) EXPECT_DOUBLE_EQ(ToNumber(text), number) << U8(text);
}

// Numbers keep fifteen significant digits, so 1/3 keeps fifteen threes. 1e15 prints in full but
// 1e16 prints as 1E+16, 0.00001 already switches to 1E-05, and a product that underflows to -0
// prints as 0.
TEST(NumberTextTest, FifteenDigitsNoTrailingZerosNoNegativeZero) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {7, "7"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1e15, "1000000000000000"},
      {1e16, "1E+16"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-1.5e-7, "-1.5E-07"},
      {-1e-200 * 1e-200, "0"},
      {2147483648.0, "2147483648"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(U8(NumberText(number)), text) << number;
}

double Arithmetic(TextView expression) {
  // CompileArithmetic builds the postfix tokens once, and RunArithmetic asks this callback for the
  // value of each operand token.
  return RunArithmetic(CompileArithmetic(expression), [](const CompiledArithmetic::Token& operand) {
    return operand.text == u"x" ? 10.0 : ToNumber(operand.text);  // x stands for a variable holding 10
  });
}

TEST(ArithmeticTest, PrecedenceAssociativityAndFailingSteps) {
  const std::pair<const char16_t*, double> cases[] = {
      {u"1＋2×3", 7},     {u"（1＋2）×3", 9},  {u"1+2*3", 7},       {u"2^3^2", 64},     {u"-2^2", -4},
      {u"7％3", 1},       {u"7￥2", 3},        {u"-7\\2", -3},      {u"-7%3", -1},      {u"5/0", 5},
      {u"10/4", 2.5},     {u"0.1+0.2", 0.3},   {u"3*-2", 2},        {u"2003/1/1", 2003}, {u"x＋1", 11},
      {u"x*(2-(1+1))", 0}, {u"１０÷４", 2.5},  {u"(2", 2},          {u"2)", 2},          {u"7%0", 7},
      {u"1e308*10", 1e308}, {u"2.5\\1", 2},    {u"3.5\\1", 4},
  };
  for (const auto& [expression, value] : cases) EXPECT_DOUBLE_EQ(Arithmetic(expression), value) << U8(expression);
}

// A name glued to a parenthesis stays one operand, with its parentheses turned full-width, so the
// postfix holds operand, number, operator.
TEST(ArithmeticTest, OperandsGluedToParenthesesStayCalls) {
  const CompiledArithmetic compiled = CompileArithmetic(u"左(A,2)+1");
  ASSERT_EQ(compiled.postfix.size(), 3u);
  EXPECT_EQ(U8(compiled.postfix[0].text), "左（A,2）");
  EXPECT_EQ(compiled.postfix[1].kind, CompiledArithmetic::kNumber);
  EXPECT_EQ(compiled.postfix[2].kind, CompiledArithmetic::kOperator);
}

// Each pair is checked both ways; voiced half-width kana fold into one full-width character and
// split back again.
TEST(WidthTest, ConvertsBothWaysKeepingVoicing) {
  const std::pair<const char16_t*, const char16_t*> halfToFull[] = {
      {u"ABC 123", u"ＡＢＣ　１２３"},
      {u"ｶﾞｷﾞﾊﾟﾋﾟｳﾞｱ", u"ガギパピヴア"},
      {u"ｱﾞ", u"ア゛"},  // a mark that cannot combine stays a mark
      {u"｢ｶﾀｶﾅ｣｡", u"「カタカナ」。"},
      {u"\\'\"", u"￥’”"},
  };
  for (const auto& [half, full] : halfToFull) {
    EXPECT_EQ(U8(library::ToFullWidth(half)), U8(full));
    EXPECT_EQ(U8(library::ToHalfWidth(full)), U8(half));
  }
  EXPECT_EQ(U8(library::ToHalfWidth(u"ひらがな漢字")), "ひらがな漢字");
  // ヴ and ヵ stay katakana while the other characters turn into hiragana.
  EXPECT_EQ(U8(library::ToHiragana(u"カタカナヴヵ")), "かたかなヴヵ");
  EXPECT_EQ(U8(library::ToKatakana(u"ひらがなゞ")), "ヒラガナヾ");
}

}  // namespace
}  // namespace rvk::engine
