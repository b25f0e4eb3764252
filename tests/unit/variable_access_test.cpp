// Reading and storing variables with list, table and dictionary indexes, through a console engine.
#include <gtest/gtest.h>

#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "lang/engine/lists.h"
#include "lang/text/utf.h"

namespace rvk::engine {
namespace {

// Converts UTF-16 text to UTF-8 so that failing names and values print readably.
std::string U8(TextView t) { return text::ToUtf8(t); }

// Members are built in declaration order. The streams, dialogs and pump come before engine, which
// takes dialogs and pump in its initialiser, so they must stay above it. Errors go to err.
struct ConsoleEngine {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleDialogs dialogs{in, out, err};
  HeadlessEventPump pump;
  Engine engine{dialogs, pump};

  // The error numbers reported so far, as "37,23".
  std::string Errors() const {
    std::string numbers;
    const std::string text = err.str();
    const std::string mark = ": エラー番号";
    // Each ": エラー番号" mark is followed by a number up to the next ':'. For example, "…: エラー番号37: …"
    // adds "37", and a second mark adds ",23". Searching again from at + 1 moves on to the next
    // mark.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
      if (!numbers.empty()) numbers += ",";
      numbers += text.substr(at + mark.size(), text.find(":", at + mark.size()) - at - mark.size());
    }
    return numbers;
  }
};

// The variable is stored as Ａ and read as ａ, so each case also checks that the lookup ignores
// letter case. An empty index or index 0 gives the whole value, and an index past the end gives
// "". Both 1.5 and 2.5 pick b. With two indexes, the first picks the line and the second the item.
TEST(ReadVariableTest, ListTableAndDictionaryIndexes) {
  struct Case {
    const char16_t* value;
    const char16_t* index;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"a,b,c", u"", u"a,b,c"},
      {u"a,b,c", u"2", u"b"},
      {u"a,b,c", u"0", u"a,b,c"},
      {u"a,b,c", u"4", u""},
      {u"a,b,c", u"1000000000000", u""},
      {u"a,b,c", u"1.5", u"b"},  // halves to even
      {u"a,b,c", u"2.5", u"b"},
      {u"a,b,c", u" 3 ", u"c"},
      {u"a、b，c", u"0", u"a,b,c"},
      {u"a、b，c", u"3", u"c"},
      {u"p{**}q,r", u"1", u"p,q"},
      {u"p{**}q,r", u"0", u"p{**}q,r"},  // the whole value stays a list text
      {u"1,000", u"1", u"1"},
      {u"a,b\r\nc,d", u"2,1", u"c"},
      {u"a,b\r\nc,d", u"1,0", u"a,b"},
      {u"a,b\r\nc,d", u"3,1", u""},
      {u"a,b\r\nc,d", u"0,1", u""},
      {u"a,b\r\nc,d", u"1,「x」", u"a,b"},  // a second index that is no number is the whole line
      {u"a,b\r\nc,d", u"2", u"b\r\nc"},     // one index cuts the whole value at commas
      {u"a、b\r\nc{*n}d", u"2,1", u"c\r\nd"},
      {u"名前=太郎\r\n年齢=20", u"「名前」", u"太郎"},
      {u"名前=太郎\r\n年齢=20", u"「年」", u""},
      {u"メモ=一{/n}二", u"「メモ」", u"一\r\n二"},
  };
  for (const Case& c : cases) {
    ConsoleEngine console;
    console.engine.Globals.Set(u"Ａ", c.value);
    // notFound starts true so that the check below proves ReadVariable cleared it.
    bool notFound = true;
    EXPECT_EQ(console.engine.ReadVariable(u"ａ", notFound, c.index), c.expected) << U8(c.value) << " " << U8(c.index);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(console.Errors(), "") << U8(c.index);
  }
}

// A negative index in either position reports error 37 and reads as empty text.
TEST(ReadVariableTest, IndexesBelowZeroReportError37AndGiveNothing) {
  for (const char16_t* index : {u"-1", u"-1,1", u"1,-1", u"2,-5"}) {
    ConsoleEngine console;
    console.engine.Globals.Set(u"Ａ", u"a,b\r\nc,d");
    bool notFound = true;
    EXPECT_EQ(console.engine.ReadVariable(u"Ａ", notFound, index), u"") << U8(index);
    EXPECT_EQ(console.Errors(), "37") << U8(index);
  }
}

// Even with a global stored under the empty name, reading "" reports not found. notFound starts
// false each time to prove that ReadVariable sets it.
TEST(ReadVariableTest, MissingAndEmptyNamesAreNotFound) {
  ConsoleEngine console;
  console.engine.Globals.Set(u"", u"never read");
  bool notFound = false;
  EXPECT_EQ(console.engine.ReadVariable(u"無い", notFound, u"1"), u"");
  EXPECT_TRUE(notFound);
  notFound = false;
  EXPECT_EQ(console.engine.ReadVariable(u"", notFound, u""), u"");
  EXPECT_TRUE(notFound);
}

// Storing past the end pads with empty items, so "a,b,c" at 5 becomes "a,b,c,,x". A comma inside
// an element is stored as {**} and a line break inside a cell as {*n}. Index 0 replaces the whole
// value unescaped. Errors 37, 23 and 31 leave the old value as it was.
TEST(StoreVariableTest, WritesElementsAndGrowsListsAndTables) {
  struct Case {
    const char16_t* before;  // nullptr: the variable does not exist
    const char16_t* target;
    const char16_t* value;
    const char16_t* after;
    const char* errors;
  };
  const Case cases[] = {
      {u"old", u"Ａ", u"new", u"new", ""},
      {u"a,b,c", u"Ａ（5）", u"x", u"a,b,c,,x", ""},
      {u"a,b,c", u"Ａ(1)", u"x", u"x,b,c", ""},
      {nullptr, u"Ａ（1）", u"p,q", u"p{**}q", ""},
      {nullptr, u"Ａ（2）", u"1,000", u",1{**}000", ""},
      {u"a、b，c", u"Ａ（2）", u"x", u"a,x,c", ""},
      {u"a,b", u"Ａ（0）", u"p{**}q", u"p,q", ""},
      {u"a,b", u"Ａ（）", u"x", u"x", ""},
      {nullptr, u"Ａ（2,3）", u"x", u"\r\n,,x", ""},
      {u"a,b\r\nc,d", u"Ａ（2,1）", u"行\r\n", u"a,b\r\n行{*n},d", ""},
      {u"a,b\r\nc,d", u"Ａ（1,0）", u"x{**}y", u"x,y\r\nc,d", ""},
      {u"a,b\r\nc,d", u"Ａ（3,「z」）", u"z", u"a,b\r\nc,d\r\nz", ""},
      {u"a,b", u"Ａ（0,1）", u"x", u"a,b", ""},
      {u"", u"Ａ（0,1）", u"x", u"", ""},
      {u"k=1", u"Ａ（「k」）", u"2", u"k=2", ""},
      {nullptr, u"Ａ（「メモ」）", u"一\r\n二", u"メモ=一{/n}二", ""},
      {u"a", u"Ａ（-1）", u"x", u"a", "37"},
      {u"a", u"Ａ（-1,1）", u"x", u"a", "37"},
      {u"a", u"Ａ（1,-1）", u"x", u"a", "37"},
      {u"a", u"Ａ（1", u"x", u"a", "23"},
      {u"a", u"Ａ（100000000）", u"x", u"a", "31"},
      {u"a", u"Ａ（100000000,1）", u"x", u"a", "31"},
  };
  for (const Case& c : cases) {
    ConsoleEngine console;
    if (c.before) console.engine.Globals.Set(u"Ａ", c.before);
    console.engine.StoreVariable(c.target, c.value);
    // Every case here leaves Ａ existing, even a failed store, so a null result means the variable
    // was lost.
    const Text* after = console.engine.FindVariable(u"Ａ");
    ASSERT_NE(after, nullptr) << U8(c.target);
    EXPECT_EQ(*after, c.after) << U8(c.target) << " <- " << U8(c.value);
    EXPECT_EQ(console.Errors(), c.errors) << U8(c.target);
  }
}

// Whatever is stored at a list, table or dictionary element must read back unchanged.
// ParseIndexedName splits the target into the name and index that ReadVariable takes.
TEST(StoreVariableTest, ElementsReadBackAsStored) {
  const char16_t* values[] = {u"p,q", u"1,000", u"a、b，c", u"一\r\n二", u"x=1", u"12", u""};
  for (const char16_t* target : {u"Ａ（3）", u"Ａ（2,2）", u"Ａ（「鍵」）"}) {
    for (const char16_t* value : values) {
      ConsoleEngine console;
      console.engine.StoreVariable(target, value);
      const IndexedName reference = ParseIndexedName(target);
      bool notFound = true;
      EXPECT_EQ(console.engine.ReadVariable(reference.name, notFound, reference.index), value)
          << U8(target) << " " << U8(value);
    }
  }
}

TEST(StoreVariableTest, LocalsComeFirstAndNewNamesAreGlobal) {
  ConsoleEngine console;
  Engine& engine = console.engine;
  engine.Globals.Set(u"Ａ", u"global");
  // A local declared as ａ takes the store to Ａ, and the global of the same name keeps its value.
  engine.MakeLocals().Add(u"ａ");
  engine.StoreVariable(u"Ａ（2）", u"x");
  EXPECT_EQ(*engine.FindVariable(u"Ａ"), u",x");
  EXPECT_EQ(*engine.Globals.Find(u"Ａ"), u"global");
  engine.StoreVariable(u"新（1）", u"y");
  EXPECT_EQ(*engine.Globals.Find(u"新"), u"y");
  EXPECT_EQ(engine.Locals->Find(u"新"), nullptr);
}

// Each part is evaluated first: the literal 「a,b」, 1＋1 giving 2, and Ｘ giving its value. Commas in
// the result are then escaped as {**} and 、 as {//}. A lone part comes back unescaped.
TEST(SplitListTest, EvaluatesEachPartBeforeEscapingIt) {
  ConsoleEngine console;
  console.engine.Globals.Set(u"Ｘ", u"p、q");
  const std::vector<Text> items = SplitList(u"「a,b」,1＋1、Ｘ", &console.engine);
  EXPECT_EQ(items, (std::vector<Text>{u"a{**}b", u"2", u"p{//}q"}));
  EXPECT_EQ(SplitList(u"Ｘ", &console.engine), std::vector<Text>{u"p、q"});
}

}  // namespace
}  // namespace rvk::engine
