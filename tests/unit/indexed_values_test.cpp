// Values with an index of their items or lines must read and write exactly as plain texts do. Two engines get
// the same operations: one keeps every value as plain text, the other indexes every value, however short.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/indexed_text.h"
#include "lang/engine/value.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

struct ConsoleEngine {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine engine{dialogs, pump};
};

// Sets the length from which values are indexed for as long as it lives.
class IndexedFrom {
 public:
  explicit IndexedFrom(size_t length) : saved_(IndexedFromLength()) { IndexedFromLength() = length; }
  ~IndexedFrom() { IndexedFromLength() = saved_; }

 private:
  size_t saved_;
};

const char16_t* const kStarts[] = {
    u"",      u"a,b,c",   u"a、b，c",     u"a,b\r\nc,d",      u"k=1\r\nk=2\r\nab=3", u"名前=太郎\r\n年齢=20\r\n",
    u"\r\n",  u"p{**}q,r\r\n\r\n", u"x\r\r\ny=1\n", u"1,2,3,4,5,6,7,8,9,10\r\n11,12\r\n13",
};
const char16_t* const kValues[] = {u"x",  u"p,q",  u"1,000", u"a、b", u"c，d", u"一\r\n二", u"",
                                   u"12", u"k=v", u"{**}",  u"\r",   u"\n",   u"x{/n}y",  u"長い値です"};
const char16_t* const kKeys[] = {u"k", u"ab", u"a", u"", u"名前", u"a=b", u"x\r\ny", u"z", u"y"};
const char16_t* const kItemIndexes[] = {u"-2", u"0", u"1", u"2", u"3", u"5", u"9", u"12", u"100000000"};
const char16_t* const kRowIndexes[] = {u"-1", u"0", u"1", u"2", u"3", u"4", u"7"};
const char16_t* const kColumnIndexes[] = {u"-3", u"0", u"1", u"2", u"3", u"「z」"};
const char16_t* const kFunctions[] = {u"配列数（Ａ）", u"配列数（Ａ、「行」）", u"配列数（Ａ、「列」）",
                                      u"行数（Ａ）", u"文字数（Ａ）", u"配列検索（Ａ、「1」）",
                                      u"配列検索（Ａ、「x」、0、「完全一致」）", u"一行だけ（Ａ、2）"};

template <typename T, size_t N>
const T& Pick(std::mt19937& random, const T (&choices)[N]) {
  return choices[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

Text Quoted(TextView text) { return u"「" + Text(text) + u"」"; }

// One random operation on the variable Ａ, as text that both engines run: what it gives back is compared.
class Operation {
 public:
  explicit Operation(std::mt19937& random) {
    kind_ = std::uniform_int_distribution<int>(0, 9)(random);
    value_ = Pick(random, kValues);
    switch (kind_) {
      case 0:
      case 1:
        index_ = Pick(random, kItemIndexes);
        break;
      case 2:
      case 3:
        index_ = Text(Pick(random, kRowIndexes)) + u"," + Pick(random, kColumnIndexes);
        break;
      case 4:
      case 5:
        index_ = Quoted(Pick(random, kKeys));
        break;
      case 6:
        index_ = Pick(random, kFunctions);
        break;
      default:
        break;
    }
    write_ = std::uniform_int_distribution<int>(0, 1)(random) == 1;
  }

  Text Run(Engine& engine) const {
    bool notFound = false;
    switch (kind_) {
      case 0:
      case 2:
      case 4:
        if (write_) {
          engine.StoreVariable(u"Ａ（" + index_ + u"）", value_);
          return {};
        }
        return engine.ReadVariable(u"Ａ", notFound, index_);
      case 1:
      case 3:
      case 5:
        return engine.ReadVariable(u"Ａ", notFound, index_);
      case 6:
        return engine.EvaluatePhrase(index_);
      case 7:
        engine.RunComnd(u"Ａは、Ａ＆" + Quoted(value_));
        return {};
      case 8:
        return *engine.FindVariable(u"Ａ");
      default:
        engine.RunComnd(write_ ? u"Ａは、Ａ（1）" : u"Ｂは、Ａ");
        return {};
    }
  }

  std::string Describe() const { return std::to_string(kind_) + " " + U8(index_) + " <- " + U8(value_); }

 private:
  int kind_ = 0;
  bool write_ = false;
  Text index_;
  Text value_;
};

TEST(IndexedValueTest, ElementOperationsGiveWhatPlainTextsGive) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    ConsoleEngine plain, indexed;
    const Text start = Pick(random, kStarts);
    plain.engine.Globals.Set(u"Ａ", start);
    indexed.engine.Globals.Set(u"Ａ", start);
    std::string trail = "start " + U8(start);
    for (int step = 0; step < 40; ++step) {
      const Operation operation(random);
      trail += "\n" + operation.Describe();
      Text expected, actual;
      {
        IndexedFrom never(SIZE_MAX);
        expected = operation.Run(plain.engine);
      }
      {
        IndexedFrom always(0);
        actual = operation.Run(indexed.engine);
      }
      ASSERT_EQ(U8(actual), U8(expected)) << trail;
    }
    ASSERT_EQ(U8(*indexed.engine.FindVariable(u"Ａ")), U8(*plain.engine.FindVariable(u"Ａ"))) << trail;
    ASSERT_EQ(indexed.err.str(), plain.err.str()) << trail;
  }
}

TEST(IndexedValueTest, LongListsWrittenInLoopsReadBackWhole) {
  // Enough writes to make the pool join itself more than once, in a growing and in a rewriting loop.
  ConsoleEngine console;
  Engine& engine = console.engine;
  constexpr int kItems = 3000;
  for (int i = 1; i <= kItems; ++i) {
    engine.StoreNumber(u"Ｉ", i);
    engine.StoreVariable(u"Ａ（Ｉ）", u"item");
  }
  for (int i = kItems; i >= 1; --i) {
    engine.StoreNumber(u"Ｉ", i);
    engine.StoreVariable(u"Ａ（Ｉ）", engine.EvaluatePhrase(u"Ｉ×2"));
  }
  // One item rewritten over and over, longer every other time: the garbage left behind is joined away.
  for (int pass = 0; pass < 20000; ++pass) {
    engine.StoreVariable(u"Ａ（7）", Text(20 + pass % 2, u'x'));
  }
  engine.StoreVariable(u"Ａ（7）", u"14");
  bool notFound = false;
  EXPECT_EQ(engine.ReadVariable(u"Ａ", notFound, u"1500"), u"3000");
  EXPECT_EQ(engine.EvaluatePhrase(u"配列数（Ａ）"), u"3000");
  std::string expected;
  for (int i = 1; i <= kItems; ++i) expected += (i > 1 ? "," : "") + std::to_string(2 * i);
  EXPECT_EQ(U8(*engine.FindVariable(u"Ａ")), expected);
}

}  // namespace
}  // namespace rvk::engine
