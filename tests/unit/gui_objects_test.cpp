// The toolkit-free parts of the object system: kind words, name keys, number parts, property paths, event
// procedure names, colours and the test-event script.
#include <gtest/gtest.h>

#include "gui/core/colour.h"
#include "gui/core/object_names.h"
#include "gui/core/test_events.h"
#include "lang/text/utf.h"
#include "runtime/command_line.h"

namespace rvk::gui {
namespace {

// Converts to UTF-8 so that failure messages print the Japanese names readably.
std::string U8(TextView text) { return text::ToUtf8(text); }

// Gives 3 for the one parenthesised part these cases use and returns any other part unchanged, so
// ParseName's number handling can be checked without an engine.
Text Evaluate(TextView part) {
  if (part == u"（i+1）") return u"3";
  return Text(part);
}

// Names that share an ending must each find their own word: リストビュー1 is a list view and not a list,
// and 文章テキスト2 is not a text. 固定ツールウィンドウ3 is a window but keeps its longer word. A name with no
// kind word gives nullptr.
TEST(GuiNames, KindWordsAreTriedInTableOrder) {
  struct Case {
    TextView name;
    ObjectKind kind;
    TextView word;
  } const cases[] = {
      {u"リストビュー1", ObjectKind::kListView, u"リストビュー"},
      {u"リスト1", ObjectKind::kList, u"リスト"},
      {u"文章テキスト2", ObjectKind::kMultiLineText, u"文章テキスト"},
      {u"テキスト2", ObjectKind::kText, u"テキスト"},
      {u"拡張テキスト1", ObjectKind::kExtendedText, u"拡張テキスト"},
      {u"固定ツールウィンドウ3", ObjectKind::kWindow, u"固定ツールウィンドウ"},
      {u"ウィンドウ", ObjectKind::kWindow, u"ウィンドウ"},
      {u"ドライブリスト1", ObjectKind::kDriveList, u"ドライブリスト"},
      {u"タイマー4", ObjectKind::kTimer, u"タイマー"},
  };
  for (const Case& c : cases) {
    const KindWord* kind = MatchKind(c.name);
    // ASSERT stops this case before the dereference below can touch a null pointer.
    ASSERT_NE(kind, nullptr) << U8(c.name);
    EXPECT_EQ(kind->kind, c.kind) << U8(c.name);
    EXPECT_EQ(U8(kind->word), U8(c.word)) << U8(c.name);
  }
  EXPECT_EQ(MatchKind(u"ガジェット1"), nullptr);
  EXPECT_EQ(MatchKind(u"変数"), nullptr);
}

// Keys fold width and case together, so ｳｨﾝﾄﾞｳ2 and ウィンドウ２ meet. A different number still keeps
// two names apart.
TEST(GuiNames, NameKeysMeetAcrossWidthAndCase) {
  const std::pair<TextView, TextView> same[] = {
      {u"ボタン1", u"ボタン１"}, {u"OK", u"ｏｋ"}, {u"ok", u"ＯＫ"}, {u"ｳｨﾝﾄﾞｳ2", u"ウィンドウ２"}};
  for (const auto& [a, b] : same) EXPECT_EQ(U8(NameKey(a)), U8(NameKey(b))) << U8(a);
  EXPECT_NE(U8(NameKey(u"ボタン1")), U8(NameKey(u"ボタン2")));
  EXPECT_EQ(U8(FullWidthName(u"OK")), U8(u"ＯＫ"));
  EXPECT_EQ(U8(HalfWidthAscii(u"ボタン１をクリック")), U8(u"ボタン1をクリック"));
  // ＯＫ narrows to OK, but the full-width ＆ comes back as it was written.
  EXPECT_EQ(U8(HalfWidthAscii(u"ＯＫにドラッグ＆ドロップ")), U8(u"OKにドラッグ＆ドロップ"));
}

// Leading zeros and full-width digits fold, so ボタン01 and ボタン１ both give ボタン1 with number 1. A
// missing or unreadable number gives 0, and so does 99999. A window without a number keeps its
// bare name. A timer's parenthesised part is not evaluated, so タイマー（i+1） gives 0.
TEST(GuiNames, NumberPartsBecomeCanonicalNames) {
  struct Case {
    TextView name;
    TextView canonical;
    int number;
  } const cases[] = {
      {u"ボタン01", u"ボタン1", 1},        {u"ボタン１", u"ボタン1", 1},
      {u"ボタン", u"ボタン0", 0},          {u"ボタンＸ", u"ボタン0", 0},
      {u"ボタン（i+1）", u"ボタン3", 3},  {u"ウィンドウ", u"ウィンドウ", 0},
      {u"ウィンドウ2", u"ウィンドウ2", 2}, {u"タイマー（i+1）", u"タイマー0", 0},  // timers take a plain number
      {u"ボタン99999", u"ボタン0", 0},     // beyond 16 bits
  };
  for (const Case& c : cases) {
    // The callback gets only the number part. It narrows that part, except that parts opening with
    // （ go to Evaluate.
    const ParsedName parsed = ParseName(c.name, [](TextView part) {
      Text half = HalfWidthAscii(part);
      return part.starts_with(u"（") ? Evaluate(part) : half;
    });
    ASSERT_NE(parsed.kind, nullptr) << U8(c.name);
    EXPECT_EQ(U8(parsed.canonical), U8(c.canonical)) << U8(c.name);
    EXPECT_EQ(parsed.number, c.number) << U8(c.name);
  }
}

// The split happens at the first の outside 「」, and blanks around both halves are trimmed. With no
// の, or with an empty half, the result is nullopt.
TEST(GuiNames, PropertyPathsSplitAtTheFirstNo) {
  struct Case {
    TextView path;
    TextView object;
    TextView property;
  } const cases[] = {
      {u"ボタン1の内容", u"ボタン1", u"内容"},
      {u"ウィンドウ2のボタン1の内容", u"ウィンドウ2", u"ボタン1の内容"},
      {u" テキスト1 の 選択スタート ", u"テキスト1", u"選択スタート"},
      {u"ラベル「の」の内容", u"ラベル「の」", u"内容"},
  };
  for (const Case& c : cases) {
    const std::optional<PropertyPath> split = SplitPropertyPath(c.path);
    ASSERT_TRUE(split) << U8(c.path);
    EXPECT_EQ(U8(split->object), U8(c.object));
    EXPECT_EQ(U8(split->property), U8(c.property));
  }
  EXPECT_FALSE(SplitPropertyPath(u"変数"));
  EXPECT_FALSE(SplitPropertyPath(u"の内容"));
  EXPECT_FALSE(SplitPropertyPath(u"ボタン1の"));
}

// When a window is given, the names run: window with control name, window with kind word, then
// window kind word with control name. Number 0 drops the numbered name, so ボタン０ yields only
// ボタンをクリック.
TEST(GuiNames, EventProcedureNamesInOrder) {
  const auto join = [](const std::vector<Text>& names) {
    std::string all;
    for (const Text& name : names) all += U8(name) + "|";
    return all;
  };
  EXPECT_EQ(join(ControlEventNames(u"", u"", u"ボタン１", u"ボタン", 1, u"をクリック")),
            "ボタン１をクリック|ボタンをクリック|");
  EXPECT_EQ(join(ControlEventNames(u"ウィンドウ２", u"ウィンドウ", u"ＯＫ", u"ボタン", 2, u"をクリック")),
            "ウィンドウ２のＯＫをクリック|ウィンドウ２のボタンをクリック|ウィンドウのＯＫをクリック|");
  EXPECT_EQ(join(ControlEventNames(u"", u"", u"ボタン０", u"ボタン", 0, u"をクリック")), "ボタンをクリック|");
  EXPECT_EQ(join(TimerEventNames(u"ウィンドウ２", 3, u"が時間になった")), "ウィンドウ２のタイマー3が時間になった|");
  EXPECT_EQ(join(WindowEventNames(u"", u"", u"を閉じる")), "を閉じる|");
  EXPECT_EQ(join(WindowEventNames(u"メイン", u"ウィンドウ", u"を閉じる")), "メインを閉じる|ウィンドウを閉じる|");
}

// Modifiers are always written コントロール, then オルト, then シフト. A modifier is left out when the key
// itself is that modifier: 16 with shift gives plain 16, and 17 with shift and ctrl gives シフト＋17.
// Codes without a name, such as 112, come out as decimal.
TEST(GuiNames, KeyNames) {
  struct Case {
    int code;
    bool shift, ctrl, alt;
    TextView name;
  } const cases[] = {
      {65, false, false, false, u"A"},        {48, false, false, false, u"0"},
      {13, false, false, false, u"エンター"}, {8, false, false, false, u"BackSpace"},
      {9, false, false, false, u"Tab"},       {112, false, false, false, u"112"},
      {186, false, false, false, u"*"},       {192, false, false, false, u"@"},
      {83, false, true, false, u"コントロール＋S"},
      {65, true, true, false, u"コントロール＋シフト＋A"},
      {65, true, true, true, u"コントロール＋オルト＋シフト＋A"},
      {16, true, false, false, u"16"},        {17, true, true, false, u"シフト＋17"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(KeyName(c.code, c.shift, c.ctrl, c.alt)), U8(c.name)) << c.code;
  }
}

// Each written form goes through ReadColourText and back through ColourText. Kanji, kana and names
// ending in 色 agree, so 赤, 赤色 and あかいろ all give &hFF0000. An unknown name gives &h000000.
TEST(GuiColours, ReadColourAndColourText) {
  struct Case {
    TextView written;
    TextView text;
  } const cases[] = {
      {u"12", u"&hFF0000"},         {u"赤", u"&hFF0000"},         {u"赤色", u"&hFF0000"},
      {u"あかいろ", u"&hFF0000"},   {u"#255", u"&hFF0000"},       {u"&hFF8000", u"&hFF8000"},
      {u"オレンジ", u"&hFF8000"},   {u"さくら", u"&hFF00FF"},     {u"23", u"&h000000"},
      {u"知らない色", u"&h000000"}, {u"16", u"&h8000000F"},       {u"&h8000000F", u"&h8000000F"},
      {u"ライム", u"&hD7FF44"},     {u"7", u"&hC0C0C0"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(ColourText(ReadColourText(c.written))), U8(c.text)) << U8(c.written);
}

TEST(GuiTestEvents, ScriptLines) {
  std::string error;
  const std::vector<TestEvent> events =
      ParseTestEvents(u"# comment\n300 click ボタン1\r\n\n400 key テキスト1 Ctrl+S\n500 drop ウィンドウ2 /tmp/a b\n"
                      u"600 close ウィンドウ2",
                      error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].atMs, 300);
  EXPECT_EQ(U8(events[0].target), "ボタン1");
  EXPECT_EQ(U8(events[1].argument), "Ctrl+S");
  EXPECT_EQ(U8(events[2].argument), "/tmp/a b");
  EXPECT_EQ(U8(events[3].action), "close");
  // The line count covers skipped lines too, so the sixth physical line reports 6.
  EXPECT_EQ(events[3].line, 6);

  const std::pair<TextView, std::string> bad[] = {
      {u"soon click ボタン1", "line 1: the time is not a number of milliseconds"},
      {u"10 press ボタン1",
       "line 1: unknown action 'press' (click, dblclick, mouse, key, drop, close, focus, resize, select, scroll or menu)"},
      {u"10 mouse ボタン1", "line 1: mouse needs down, up or move and X,Y"},
      {u"10 select リスト1", "line 1: select needs an item number"},
      {u"\n10 click", "line 2: no object named"},
      {u"10 key テキスト1", "line 1: key needs a key"},
  };
  for (const auto& [script, message] : bad) {
    std::string why;
    // Any bad line empties the whole result, and the message names its physical line number.
    EXPECT_TRUE(ParseTestEvents(script, why).empty());
    EXPECT_EQ(why, message);
  }
}

TEST(GuiTestEvents, CommandLineOption) {
  // The file may follow as the next argument or after =. A missing value sets error.
  EXPECT_EQ(runtime::ParseCommandLine({"--test-events", "e.txt", "p.rvk"}).testEventsFile, "e.txt");
  EXPECT_EQ(runtime::ParseCommandLine({"--test-events=e.txt", "p.rvk"}).testEventsFile, "e.txt");
  EXPECT_FALSE(runtime::ParseCommandLine({"--test-events"}).error.empty());
}

}  // namespace
}  // namespace rvk::gui
