// The condition evaluator through a console engine: operators, joiners and comparison words, numeric
// normalisation, ranges and alternatives, the quoted tests and sub-condition groups.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lang/engine/conditions.h"
#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

struct ConditionEngine {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine engine{dialogs, pump};

  ConditionEngine() {
    engine.StoreVariable(u"Ａ", u"5");
    engine.StoreVariable(u"名前", u"abc");
    engine.StoreVariable(u"パターン", u"^A.C$");
  }

  // The error numbers reported so far, as "3,3".
  std::string Errors() const {
    std::string numbers;
    const std::string text = err.str();
    const std::string mark = ": エラー番号";  // the location's, not a message's own "エラー番号:"
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
      if (!numbers.empty()) numbers += ",";
      numbers += text.substr(at + mark.size(), text.find(":", at + mark.size()) - at - mark.size());
    }
    return numbers;
  }
};

struct Case {
  int mode;
  const char16_t* condition;
  bool expected;
  const char* errors = "";
};

template <size_t N>
void CheckAll(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    ConditionEngine console;
    EXPECT_EQ(EvaluateCondition(console.engine, c.mode, c.condition), c.expected) << U8(c.condition);
    EXPECT_EQ(console.Errors(), c.errors) << U8(c.condition);
  }
}

TEST(EvaluateConditionTest, OperatorsJoinersAndComparisonWords) {
  const Case cases[] = {
      {kFindOperator, u"Ａ＝5", true},
      {kFindOperator, u"Ａ＝6", false},
      {kFindOperator, u"Ａ＜＞5", false},
      {kFindOperator, u"Ａ！＝4", true},
      {kFindOperator, u"Ａ＞4", true},
      {kFindOperator, u"Ａ＞5", false},
      {kFindOperator, u"Ａ＜6", true},
      {kFindOperator, u"Ａ＜5", false},
      {kFindOperator, u"Ａ＞＝5", true},
      {kFindOperator, u"Ａ＞＝6", false},
      {kFindOperator, u"Ａ＜＝5", true},
      {kFindOperator, u"Ａ＜＝4", false},
      {kFindOperator, u"Ａ＋1＝6", true},       // each side is a phrase
      {kFindOperator, u"Ａは、5", true},        // no operator: the joiners mean equality
      {kFindOperator, u"Ａは 5", true},
      {kFindOperator, u"Ａが 4", false},
      {kFindOperator, u"Ａが、5", true},
      {kGreater, u"Ａが 4", true},               // より上
      {kGreater, u"Ａが 5", false},
      {kLess, u"Ａは 6", true},                  // より下
      {kGreaterOrEqual, u"Ａは、5", true},       // 以上
      {kLessOrEqual, u"Ａが、4", false},         // 以下
      {kGreater, u"Ａ＝4", false, "3"},          // a comparison word needs a joiner, not an operator
      {kFindOperator, u"Ａ=5", false, "3"},      // only the full-width operators
      {kFindOperator, u"Ａ", false, "3"},
      {kFindOperator, u"", false, "3"},
      // Operators and joiners inside a quoted text belong to the operand.
      {kFindOperator, u"「x＞y」＝「x＞y」", true},
      {kFindOperator, u"「aは、b」＝「aは、b」", true},
  };
  CheckAll(cases);
}

TEST(EvaluateConditionTest, NumbersAreNormalisedTextIsExact) {
  const Case cases[] = {
      {kFindOperator, u"1＝1.0", true},
      {kFindOperator, u"1＜＞1.0", false},
      {kFindOperator, u"１＝1", true},          // full-width digits are the same number
      {kFindOperator, u"「0010」＝10", true},
      {kFindOperator, u"「」＝0", true},          // empty counts as a number
      {kFindOperator, u"「a」＝「A」", false},
      {kFindOperator, u"「abc」＝「abc」", true},
      {kFindOperator, u"「1a」＝「1」", false},   // not a number: compared as text
      {kFindOperator, u"「1,000」＝1000", true},
      // Numeric tests on a text that is no number use its leading number, or 0.
      {kFindOperator, u"「abc」＞-1", true},
      {kFindOperator, u"「abc」＞0", false},
      {kFindOperator, u"「12個」＞11", true},
      {kFindOperator, u"「12個」＜12", false},
  };
  CheckAll(cases);
}

TEST(EvaluateConditionTest, RangesAndAlternatives) {
  const Case cases[] = {
      {kFindOperator, u"Ａ＝1 から 10", true},
      {kFindOperator, u"Ａ＝5 から 5", true},
      {kFindOperator, u"Ａ＝6 から 10", false},
      {kFindOperator, u"Ａ＝Ａ－1 から Ａ＋1", true},  // bounds are phrases
      {kFindOperator, u"「abc」＝-1 から 1", true},  // a text that is no number counts as 0
      {kGreater, u"Ａが 1 から 3", false},            // the range replaces the word's mode
      {kFindOperator, u"Ａ＝3 または 5", true},
      {kFindOperator, u"Ａ＝5.0 または 7", true},
      {kFindOperator, u"Ａ＝3 または 4", false},
      {kFindOperator, u"名前＝「x」 または 「abc」", true},
      {kFindOperator, u"名前＝「ABC」 または 「x」", false},
      {kFindOperator, u"「abc」＝0 または 1", false},  // a text is not normalised to 0
      {kFindOperator, u"「」＝0 または 1", true},
      // The は of または is no joiner.
      {kFindOperator, u"Ａが、3 または 5", true},
      {kFindOperator, u"Ａが 5 または 3", true},
      {kFindOperator, u"Ａが 3 または 4", false},
      {kFindOperator, u"名前が、「x」 または 「abc」", true},
      // Inside a quoted text the words are text.
      {kFindOperator, u"「x から y」＝「x から y」", true},
      {kFindOperator, u"「x または y」＝「x または y」", true},
  };
  CheckAll(cases);
}

TEST(EvaluateConditionTest, QuotedTestsOfTheLeftValue) {
  const Case cases[] = {
      {kFindOperator, u"「ABC」＝\"大文字\"", true},
      {kFindOperator, u"「A1」＝\"大文字\"", true},
      {kFindOperator, u"「AbC」＝\"大文字\"", false},
      {kFindOperator, u"「ＡＢＣ」＝\"大文字\"", false},  // needs a half-width character
      {kFindOperator, u"「123」＝\"大文字\"", false},      // a number is no letter text
      {kFindOperator, u"「」＝\"大文字\"", false},
      {kFindOperator, u"「abc」＝\"小文字\"", true},
      {kFindOperator, u"「abC」＝\"小文字\"", false},
      {kFindOperator, u"「ひらがな」＝\"ひらがな\"", true},
      {kFindOperator, u"「ぁん」＝\"ひらがな\"", true},
      {kFindOperator, u"「ひらガナ」＝\"ひらがな\"", false},
      {kFindOperator, u"「ー」＝\"ひらがな\"", false},
      {kFindOperator, u"「」＝\"ひらがな\"", true},
      {kFindOperator, u"「カタカナ」＝\"カタカナ\"", true},
      {kFindOperator, u"「ァヴヶ」＝\"カタカナ\"", true},
      {kFindOperator, u"「ｶﾀｶﾅ」＝\"カタカナ\"", false},
      {kFindOperator, u"「」＝\"カタカナ\"", true},
      {kFindOperator, u"「abc」＝\"半角\"", true},
      {kFindOperator, u"「ｶﾅ」＝\"半角\"", true},
      {kFindOperator, u"「ａｂｃ」＝\"半角\"", false},
      {kFindOperator, u"「」＝\"半角\"", false},
      {kFindOperator, u"「ＡＢＣ」＝\"全角\"", true},
      {kFindOperator, u"「カナ」＝\"全角\"", true},
      {kFindOperator, u"「ABC」＝\"全角\"", false},
      {kFindOperator, u"「」＝\"全角\"", false},
      {kFindOperator, u"「12.5」＝\"数字\"", true},
      {kFindOperator, u"「-3」＝\"数字\"", true},
      {kFindOperator, u"「1a」＝\"数字\"", false},
      {kFindOperator, u"「」＝\"数字\"", false},
      {kFindOperator, u"「」＝\"文字\"", true},
      {kFindOperator, u"「abc」＝\"文字\"", true},
      {kFindOperator, u"「12」＝\"文字\"", false},
      {kFindOperator, u"「」＝\"空\"", true},
      {kFindOperator, u"「 」＝\"空\"", false},
      {kFindOperator, u"Ａ＝\"空\"", false},
      {kGreater, u"「」が \"空\"", true},  // the quoted test replaces the word's mode
      {kFindOperator, u"「」＝ \"空\" ", true},
  };
  CheckAll(cases);
}

TEST(EvaluateConditionTest, PatternsIgnoreCaseAndABrokenPatternIsReported) {
  const Case cases[] = {
      {kFindOperator, u"名前＝\"^A.C$\"", true},
      {kFindOperator, u"名前＝\"b\"", true},           // anywhere in the value
      {kFindOperator, u"名前＝\"^b\"", false},
      {kFindOperator, u"「ＡＢＣ」＝\"ａｂｃ\"", true},  // full-width letters have cases too
      {kFindOperator, u"「x1」＝\"^x[0-9]$\"", true},
      {kFindOperator, u"名前＝\"パターン\"", true},     // the name of a variable: its value is the pattern
      {kFindOperator, u"「z」＝\"パターン\"", false},
      {kFindOperator, u"名前＝\"(unclosed\"", false, "38"},  // does not compile: error 38, never a match
      {kFindOperator, u"名前＝\"[\"", false, "38"},
      {kFindOperator, u"「」＝\"^$\"", true},
  };
  CheckAll(cases);
}

TEST(EvaluateConditionTest, ObjectTestAsksTheObjectSystem) {
  // Without a display no window or control exists; drives and the common dialog object do.
  const Case cases[] = {
      {kFindOperator, u"「ボタン1」＝\"オブジェクト\"", false},
      {kFindOperator, u"「ドライブＣ」＝\"オブジェクト\"", true},
      {kFindOperator, u"「ドライブ」＝\"オブジェクト\"", false},
      {kFindOperator, u"「選択ウィンドウ」＝\"オブジェクト\"", true},
  };
  CheckAll(cases);
}

class FileConditionTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("rvk_conditions_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder_ / "サブ");
    std::ofstream(folder_ / "ファイル.txt") << "x";
    std::ofstream(folder_ / ".hidden") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // The folder written the home system's way: every "/" a "\".
  Text Written(const std::string& name) const {
    Text path = text::FromUtf8((folder_ / name).string());
    for (char16_t& c : path) {
      if (c == u'/') c = u'\\';
    }
    return path;
  }

  std::filesystem::path folder_;
};

TEST_F(FileConditionTest, FilesFoldersAndNothing) {
  struct FileCase {
    std::string name;
    const char16_t* test;
    bool expected;
  };
  const FileCase cases[] = {
      {"ファイル.txt", u"存在する", true}, {"ファイル.txt", u"ファイル", true}, {"ファイル.txt", u"フォルダ", false},
      {".hidden", u"存在する", true},      {".hidden", u"ファイル", true},      {"サブ", u"存在する", true},
      {"サブ", u"ファイル", false},        {"サブ", u"フォルダ", true},         {"ない", u"存在する", false},
      {"ない", u"ファイル", false},        {"ない", u"フォルダ", false},
  };
  for (const FileCase& c : cases) {
    for (const Text& path : {text::FromUtf8((folder_ / c.name).string()), Written(c.name)}) {
      ConditionEngine console;
      const Text condition = u"「" + path + u"」＝\"" + c.test + u"\"";
      EXPECT_EQ(EvaluateCondition(console.engine, kFindOperator, condition), c.expected) << U8(condition);
    }
  }
  ConditionEngine console;
  EXPECT_FALSE(EvaluateCondition(console.engine, kFindOperator, u"「」＝\"存在する\""));
  EXPECT_FALSE(EvaluateCondition(console.engine, kFindOperator, u"「」＝\"フォルダ\""));
}

TEST(EvaluateConditionGroupTest, AllOrAnyOfTheBracketedConditions) {
  struct GroupCase {
    const char16_t* text;
    bool any;
    bool expected;
    const char* errors = "";
  };
  const GroupCase cases[] = {
      {u"［Ａ＝5］［Ａ＞1］", false, true},
      {u"［Ａ＝5］［Ａ＝6］", false, false},
      {u"［Ａ＝5］［Ａ＝6］", true, true},
      {u"［Ａ＝4］［Ａ＝6］", true, false},
      {u"［Ａ＝6］［Ａ］", false, false},      // stops at the first false one
      {u"［Ａ＝5］［Ａ］", true, true, "3"},   // with any, every one is evaluated
      {u"［Ａ＝5］ かつ ［名前＝「abc」］", false, true},  // text outside the brackets is ignored
      {u"Ａ＝5", false, true},
      {u"「［Ａ＝6］」＝「［Ａ＝6］」", false, true},  // brackets inside a quoted text are no sub-condition
      {u"［「a］b」＝「a］b」］", false, true},
  };
  for (const GroupCase& c : cases) {
    ConditionEngine console;
    EXPECT_EQ(EvaluateConditionGroup(console.engine, c.text, kFindOperator, c.any), c.expected) << U8(c.text);
    EXPECT_EQ(console.Errors(), c.errors) << U8(c.text);
  }
}

}  // namespace
}  // namespace rvk::engine
