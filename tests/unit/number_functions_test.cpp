// The number functions: rounding, 32-bit words and hexadecimal, the angle and arc functions, random numbers, and
// the errors of values outside a function's domain.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/numbers/bits.h"
#include "library/numbers/random.h"
#include "library/numbers/rounding.h"
#include "library/numbers/trigonometry.h"
#include "platform/clock.h"

namespace rvk::library::numbers {
namespace {

using engine::NumberText;

std::string U8(TextView t) { return text::ToUtf8(t); }

struct RoundingCase {
  double value;
  int digits;
  const char* expected;  // in number text form
};

TEST(RoundingTest, TruncateKeepsDigitsTowardZero) {
  const RoundingCase cases[] = {
      {2.459, 2, "2.45"}, {-2.459, 2, "-2.45"}, {0.29, 2, "0.29"},     {1.1, 1, "1.1"},
      {2.5, 0, "2"},      {-2.5, 0, "-2"},      {1234, -2, "1200"},    {-1234, -2, "-1200"},
      {1.23, 400, "1.23"}, {5, -400, "0"},      {0.999, 2, "0.99"},    {123456789.987, 1, "123456789.9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(NumberText(TruncateDigits(c.value, c.digits))), c.expected) << c.value << ", " << c.digits;
  }
}

TEST(RoundingTest, RoundHalfAwayFromZeroAtThePlace) {
  const RoundingCase cases[] = {
      {2.45, 2, "2.5"},  {2.45, 1, "2"},     {2.45, 0, "2"},    {-2.5, 0, "-3"},   {2.5, 0, "3"},
      {2.4, 0, "2"},     {-2.4, 1, "-2"},    {1.005, 3, "1.01"}, {2.675, 3, "2.68"}, {-2.675, 3, "-2.68"},
      {1250, -2, "1300"}, {-1250, -2, "-1300"}, {1249, -2, "1200"}, {0, 0, "0"},   {0.5, 1, "1"},
      {9.995, 3, "10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(NumberText(RoundAtPlace(c.value, c.digits))), c.expected) << c.value << ", " << c.digits;
  }
}

// 0.9 is added before the whole part is taken, so a fraction below 0.1 is not raised.
TEST(RoundingTest, RoundUpAddsNineTenths) {
  const RoundingCase cases[] = {
      {2.05, 0, "2"},   {2.1, 0, "3"},     {2, 0, "2"},       {2.99, 0, "3"},   {-2.5, 0, "-2"},
      {-2, 0, "-2"},    {-2.05, 0, "-2"},  {2.051, 1, "2.1"}, {2.001, 2, "2.01"}, {2.0001, 2, "2"},
      {1211, -2, "1300"}, {1201, -2, "1200"}, {0.1, 0, "1"},   {0.09, 0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(NumberText(RoundUpDigits(c.value, c.digits))), c.expected) << c.value << ", " << c.digits;
  }
}

TEST(BitsTest, NumbersAreThirtyTwoBitWords) {
  const struct {
    double value;
    std::optional<uint32_t> word;
  } cases[] = {
      {0, 0u},           {255, 255u},         {-1, 0xFFFFFFFFu},    {4294967295.0, 0xFFFFFFFFu},
      {2.5, 2u},         {3.5, 4u},           {-2147483648.0, 0x80000000u}, {2147483648.0, 0x80000000u},
      {4294967296.0, std::nullopt}, {-2147483649.0, std::nullopt}, {1e300, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ToWord(c.value), c.word) << c.value;

  const std::pair<uint32_t, const char16_t*> hex[] = {
      {0, u"0"}, {255, u"FF"}, {0xABCDEFu, u"ABCDEF"}, {0xFFFFFFFFu, u"FFFFFFFF"}, {0x80000000u, u"80000000"},
  };
  for (const auto& [word, text] : hex) EXPECT_EQ(U8(HexText(word)), U8(text)) << word;
}

TEST(BitsTest, ReadsHexadecimalDigits) {
  const struct {
    const char16_t* text;
    std::optional<double> value;
  } cases[] = {
      {u"ff", 255},        {u"FF", 255},           {u"&hff", 255},   {u"&HFF", 255},   {u"＆ｈＦＦ", 255},
      {u"FFFFFFFF", 4294967295.0}, {u"10", 16},    {u"", 0},         {u"&h", 0},       {u"fg", std::nullopt},
      {u" ff", std::nullopt}, {u"-1", std::nullopt}, {u"&o17", std::nullopt}, {u"0x1F", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadHex(c.text), c.value) << U8(c.text);
}

TEST(TrigonometryTest, TheLanguagesAngleFactorAndArcLimits) {
  EXPECT_EQ(kAngleFactor, 3.14159 / 180);
  const double halfPi = 2 * std::atan(1.0);
  EXPECT_DOUBLE_EQ(ArcSine(1), halfPi);
  EXPECT_DOUBLE_EQ(ArcSine(-1), -halfPi);
  EXPECT_NEAR(ArcSine(0.5), halfPi / 3, 1e-15);
  EXPECT_DOUBLE_EQ(ArcSine(0), 0);
  EXPECT_DOUBLE_EQ(ArcCosine(1), 0);
  EXPECT_DOUBLE_EQ(ArcCosine(-1), 2 * halfPi);
  EXPECT_NEAR(ArcCosine(0.5), halfPi * 2 / 3, 1e-15);
  EXPECT_DOUBLE_EQ(ArcCosine(0), halfPi);
}

TEST(RandomTest, WholeNumbersFromZeroToN) {
  std::mt19937 generator(12345);
  const struct {
    double n;
    int64_t low, high;
  } cases[] = {{6, 0, 6}, {1, 0, 1}, {0, 0, 0}, {-3, -3, 0}, {2.4, 0, 2}};
  for (const auto& c : cases) {
    std::set<int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
      const std::optional<int64_t> number = RandomUpTo(c.n, generator);
      ASSERT_TRUE(number);
      seen.insert(*number);
    }
    EXPECT_EQ(*seen.begin(), c.low) << c.n;
    EXPECT_EQ(*seen.rbegin(), c.high) << c.n;
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << c.n;  // every value turns up
  }
  EXPECT_TRUE(RandomUpTo(2147483646, generator));
  EXPECT_FALSE(RandomUpTo(2147483647, generator));  // n + 1 does not fit in 32 bits
  EXPECT_FALSE(RandomUpTo(-2147483648.0, generator));
  for (int i = 0; i < 1000; ++i) {
    const double fraction = RandomFraction(generator);
    ASSERT_GE(fraction, 0);
    ASSERT_LT(fraction, 1);
  }
}

struct EngineFixture {
  explicit EngineFixture(double now) : clock(now) {}
  Text Call(const char16_t* name, const char16_t* argument) {
    bool notFound = false;
    Text result = engine.CallFunction(name, argument, notFound);
    EXPECT_FALSE(notFound) << U8(name);
    return result;
  }
  std::istringstream in;
  std::ostringstream out, err;
  engine::ConsoleDialogs dialogs{in, out, err};
  engine::HeadlessEventPump pump;
  platform::FixedClock clock;
  engine::Engine engine{dialogs, pump, engine::EngineOptions{.clock = &clock}};
};

// Each run seeds the engine's generator from the clock: the same instant gives the same numbers, another instant
// others.
TEST(RandomTest, EachRunSeedsFromTheEnginesClock) {
  const auto draws = [](double now) {
    EngineFixture f(now);
    f.engine.Run(u"", u"", false);
    Text all;
    for (int i = 0; i < 20; ++i) all += f.Call(u"乱数", u"1000000") + u",";
    return all;
  };
  EXPECT_EQ(draws(1000.5), draws(1000.5));
  EXPECT_NE(draws(1000.5), draws(2000.5));
}

TEST(NumberFunctionsTest, ResultsAndDomainErrors) {
  const struct {
    const char16_t* name;
    const char16_t* argument;
    const char16_t* result;
    int error;  // the error reported, 0 for none
  } cases[] = {
      {u"四捨五入", u"2.45,2", u"2.5", 0},
      {u"切り捨て", u"2.459,2", u"2.45", 0},
      {u"切り上げ", u"2.05", u"2", 0},
      {u"小数切り捨て", u"-2.5", u"-3", 0},
      {u"絶対値", u"-3.5", u"3.5", 0},
      {u"平方根", u"16", u"4", 0},
      {u"平方根", u"-4", u"", 5},
      {u"べき乗", u"1", u"2.71828182845905", 0},
      {u"べき乗", u"1000", u"", 90},
      {u"ログ", u"1", u"0", 0},
      {u"ログ", u"0", u"", 4},
      {u"ログ", u"-1", u"", 4},
      {u"サイン", u"90", u"0.99999999999912", 0},
      {u"サイン", u"0", u"0", 0},
      {u"コサイン", u"0", u"1", 0},
      {u"タンジェント", u"45", u"0.999998673205984", 0},
      {u"ラジアン", u"180", u"3.14159", 0},
      {u"円周率", u"", u"3.14159", 0},
      {u"アークタンジェント", u"1", u"0.785398163397448", 0},
      {u"アークサイン", u"1", u"1.5707963267949", 0},
      {u"アークサイン", u"-1", u"-1.5707963267949", 0},
      {u"アークサイン", u"1.5", u"", 4},
      {u"アークコサイン", u"-1", u"3.14159265358979", 0},
      {u"アークコサイン", u"-2", u"", 4},
      {u"論理和", u"12,10", u"14", 0},
      {u"論理積", u"12,10", u"8", 0},
      {u"排他的論理和", u"12,10", u"6", 0},
      {u"論理等価", u"12,10", u"-7", 0},
      {u"論理包含", u"12,10", u"-5", 0},
      {u"論理和", u"&HFFFF0000,0", u"-65536", 0},
      {u"論理積", u"-1,4294967295", u"-1", 0},
      {u"論理和", u"4294967296,0", u"", 90},
      {u"１６進数", u"255", u"FF", 0},
      {u"１６進数", u"-1", u"FFFFFFFF", 0},
      {u"１６進数", u"-256", u"FFFFFF00", 0},
      {u"１６進数", u"4294967296", u"", 90},
      {u"１０進数", u"「&hff」", u"255", 0},
      {u"１０進数", u"「ＦＦＦＦＦＦＦＦ」", u"4294967295", 0},
      {u"１０進数", u"「xyz」", u"", 41},
      {u"乱数", u"0", u"0", 0},
      {u"乱数", u"3000000000", u"", 11},
  };
  EngineFixture f(1000.5);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << U8(c.name) << "(" << U8(c.argument) << ")");
    f.engine.LastError.number = 0;
    EXPECT_EQ(U8(f.Call(c.name, c.argument)), U8(c.result));
    EXPECT_EQ(f.engine.LastError.number, c.error);
  }
}

}  // namespace
}  // namespace rvk::library::numbers
