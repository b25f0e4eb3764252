// 並び替え by reading (漢字順) through a console engine, with a reading table in place of the dictionary.
#include <gtest/gtest.h>

#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "library/strings/readings.h"

namespace rvk::library::lists {
namespace {

using engine::ConsoleDialogs;
using engine::Engine;
using engine::HeadlessEventPump;

struct Console {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine engine{dialogs, pump};

  void Run(const char16_t* program) { engine.Run(program, u"t.rvk", false); }
};

TEST(SortByReadingTest, OrdersByTheReadingsNotTheCharacters) {
  strings::TableReadingSource readings({{u"漢字", u"かんじ"}, {u"仮名", u"かな"}, {u"愛", u"あい"}, {u"犬", u"いぬ"}});
  strings::ScopedReadingSource scope(readings);
  Console console;
  console.Run(
      u"Ｋは、「漢字,犬,仮名,カメ,愛」\r\n"
      u"Ｋを漢字順に並び替え\r\n"
      u"Ｋを表示\r\n"
      u"表（1,0）は、「2,漢字」\r\n"
      u"表（2,0）は、「1,愛」\r\n"
      u"表（3,0）は、「3,かんじ」\r\n"
      u"表の2列目を漢字順に並び替え\r\n"
      u"表を表示\r\n");
  EXPECT_EQ(console.err.str(), "");
  // Code order would put 仮名 (U+4EEE) before 愛 (U+611B) and カメ (katakana) last; equal readings keep their order.
  EXPECT_EQ(console.out.str(), "愛,犬,仮名,カメ,漢字\n1,愛\n2,漢字\n3,かんじ\n");
}

TEST(SortByReadingTest, WithoutReadingsTheOrderIsRefusedAndNothingChanges) {
  strings::TableReadingSource readings({}, u"辞書がありません");
  strings::ScopedReadingSource scope(readings);
  Console console;
  console.Run(
      u"Ｋは、「漢字,かな」\r\n"
      u"Ｋを漢字順に並び替え\r\n"
      u"Ｋを表示\r\n");
  EXPECT_EQ(console.out.str(), "漢字,かな\n");
  EXPECT_NE(console.err.str().find("エラー番号27"), std::string::npos) << console.err.str();
  EXPECT_NE(console.err.str().find("辞書がありません"), std::string::npos) << console.err.str();
}

}  // namespace
}  // namespace rvk::library::lists
