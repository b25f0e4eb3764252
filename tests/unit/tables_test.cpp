/*
 * Checks the language's built-in tables of commands, functions and settings and its numbered
 * messages. The tests cover row and name counts, unique names, and that particles and their
 * threshold come together. They also cover how a verb's partial match lands on a registered name,
 * and the block of hiragana reading rows at the end of the command table, which must share
 * handlers with their main rows. Rows keep their names and particles as comma-separated texts,
 * which SplitCommas cuts into a list. The order of those names decides which command a partial
 * match reaches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "lang/tables/messages.h"
#include "lang/tables/tables.h"

namespace rvk::tables {
namespace {

// Empty text gives no parts; otherwise n commas give n+1 parts, empty ones kept, so "a,,b" gives
// "a", "", "b".
std::vector<Text> SplitCommas(TextView text) {
  std::vector<Text> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(u',', start);
    // On the last part comma is npos, so comma - start is huge and substr clamps it to the rest of
    // the text.
    parts.emplace_back(text.substr(start, comma - start));
    if (comma == TextView::npos) return parts;
    start = comma + 1;
  }
}

// Every name of a table, in registration order.
template <class Row>
std::vector<Text> Names(std::span<const Row> rows) {
  // Names come out row by row, and within a row in the order written, which is the order
  // FirstCommandInside tries them.
  std::vector<Text> names;
  for (const Row& row : rows) {
    for (Text& name : SplitCommas(row.names)) names.push_back(std::move(name));
  }
  return names;
}

// Returns the first row that has the exact name as one of its aliases, or nullptr when no row
// does.
template <class Row>
const Row* FindRow(std::span<const Row> rows, TextView name) {
  for (const Row& row : rows) {
    for (const Text& alias : SplitCommas(row.names)) {
      if (alias == name) return &row;
    }
  }
  return nullptr;
}

// Names must be non-empty and unique across the whole table, not just within a row.
template <class Row>
void CheckShape(std::span<const Row> rows, size_t row_count, size_t name_count) {
  EXPECT_EQ(rows.size(), row_count);
  const std::vector<Text> names = Names(rows);
  EXPECT_EQ(names.size(), name_count);
  std::set<Text> seen;
  for (const Text& name : names) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(seen.insert(name).second) << "repeated name, " << name.size() << " units";
  }
  for (const Row& row : rows) {
    ASSERT_NE(row.names, nullptr);
    ASSERT_NE(row.particles, nullptr);
    const std::vector<Text> particles = SplitCommas(row.particles);
    for (const Text& particle : particles) EXPECT_FALSE(particle.empty());
    // Particles always come with their threshold, and a threshold never comes alone.
    EXPECT_EQ(particles.empty(), row.flags == 0);
  }
}

// Name counts exceed row counts because a row may carry several comma-separated names.
TEST(TablesTest, RowAndNameCounts) {
  CheckShape(CommandTable(), 197, 226);
  CheckShape(FunctionTable(), 176, 196);
  CheckShape(SettingTable(), 19, 28);
}

// What the interpreter's partial match does: the first registered command name found inside the verb.
Text FirstCommandInside(TextView verb) {
  for (const Text& name : Names(CommandTable())) {
    if (verb.find(name) != TextView::npos) return name;
  }
  return {};
}

TEST(TablesTest, PartialMatchReachesTheNameTheLanguageExpects) {
  const struct {
    const char16_t* verb;
    const char16_t* reached;
  } cases[] = {
      {u"追加保存して", u"追加保存"},
      {u"辞書保存して", u"辞書保存"},
      {u"保存して", u"保存"},
      {u"強制終了して", u"終了"},
      {u"移動開始して", u"開始"},
      {u"閉じないで", u"閉じ"},
      {u"入力２で", u"入力"},
      {u"焦点を", u"点"},
      {u"ついて終わりに", u"ついて"},
      {u"左右回転して", u"右回転"},
      {u"表示して", u"表示"},
      {u"ひょうじして", u"ひょうじ"},
  };
  for (const auto& c : cases) {
    // &c - cases is the case's index, printed in place of the verb itself.
    EXPECT_EQ(FirstCommandInside(c.verb), Text(c.reached)) << "verb #" << (&c - cases);
  }
}

// The reading rows are one block at the end of the command table: it starts at the row named
// exactly ひょうじ and follows the グラデーション row.
TEST(TablesTest, ReadingRowsFollowEveryMainRow) {
  const std::span<const engine::CommandRow> rows = CommandTable();
  size_t first_reading = 0;
  while (first_reading < rows.size() && TextView(rows[first_reading].names) != u"ひょうじ") ++first_reading;
  ASSERT_LT(first_reading, rows.size());
  EXPECT_EQ(TextView(rows[first_reading - 1].names), u"グラデーション");
  for (size_t i = first_reading; i < rows.size(); ++i) {
    for (const char16_t c : TextView(rows[i].names)) {
      // Only the main CJK ideograph block is checked, so readings may still hold katakana, such as
      // リピートさいせい.
      EXPECT_FALSE(c >= u'\u4E00' && c <= u'\u9FFF') << "kanji in reading row " << i;
    }
  }
}

// The flag is not the particle count: 取り出せ has four particles and flag 4, while 入力 has three and
// flag 1.
TEST(TablesTest, ParticlesAndThresholds) {
  const struct {
    bool function;
    const char16_t* name;
    const char16_t* particles;
    int flags;
  } cases[] = {
      {false, u"円", u"で,から,して", 2},
      {false, u"えん", u"で,から,して", 2},
      {false, u"使", u"として", 1},
      {false, u"しかっけい", u"で,から,して", 2},
      {false, u"保存", u"", 0},
      {true, u"質問", u"を,で,として", 2},
      {true, u"入力", u"を,で,として", 1},
      {true, u"置換", u"を,から,へ", 3},
      {true, u"取り出せ", u"番目,を,から,まで", 4},
      {true, u"ＴＡＮ", u"度", 1},
      {true, u"ファイル属性", u"の,について", 2},
      {true, u"それ", u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    // An ASSERT_NE failure below returns from the whole test, so the remaining cases are not
    // checked.
    const char16_t* particles = nullptr;
    int flags = -1;
    if (c.function) {
      const engine::FunctionRow* row = FindRow(FunctionTable(), c.name);
      ASSERT_NE(row, nullptr);
      particles = row->particles, flags = row->flags;
    } else {
      const engine::CommandRow* row = FindRow(CommandTable(), c.name);
      ASSERT_NE(row, nullptr);
      particles = row->particles, flags = row->flags;
    }
    // Comparing as TextView compares the characters, not the pointers.
    EXPECT_EQ(TextView(particles), TextView(c.particles));
    EXPECT_EQ(flags, c.flags);
  }
}

// Each reading row with the main name whose command it is: a verb written in hiragana must run the same handler
// as the verb written with its kanji, built or not.
constexpr struct {
  const char16_t* reading;
  const char16_t* main;
} kReadings[] = {
    {u"ひょうじ", u"表示"}, {u"くりかえ", u"繰り返"}, {u"つく", u"作れ"}, {u"きどう", u"起動"},
    {u"きどうしてまて", u"起動して待"}, {u"まて", u"待て"}, {u"きゅうけい", u"休憩"}, {u"かえ", u"変え"},
    {u"つかう", u"使う"}, {u"しゅうりょう", u"終了"}, {u"たいき", u"待機"}, {u"とべ", u"飛べ"},
    {u"ついかほぞん", u"追加保存"}, {u"ほぞん", u"保存"}, {u"せんたく", u"選択"}, {u"ひらけ", u"開け"},
    {u"ついか", u"追加"}, {u"とじる", u"閉じる"}, {u"にゅうりょく", u"入力"}, {u"いんさつ", u"印刷"},
    {u"けせ", u"消せ"}, {u"けいさん", u"計算"}, {u"たせ", u"足せ"}, {u"ひけ", u"引け"}, {u"めいれい", u"命令"},
    {u"とじない", u"閉じない"}, {u"せってい", u"設定"}, {u"じしょほぞん", u"辞書保存"},
    {u"にほんごしょり", u"日本語処理"}, {u"せんげん", u"宣言"}, {u"じっこう", u"実行"}, {u"さんしょう", u"参照"},
    {u"すす", u"進"}, {u"いれ", u"入れ"}, {u"みぎへ", u"右へ"}, {u"ひだりへ", u"左へ"}, {u"まえへ", u"前へ"},
    {u"うしろへ", u"後ろへ"}, {u"えだ", u"枝"}, {u"えん", u"円"}, {u"せん", u"線"}, {u"しかっけい", u"四角形"},
    {u"かけ", u"書け"}, {u"おおきくスタンプ", u"大きくスタンプ"}, {u"てん", u"点"}, {u"ぬれ", u"塗れ"},
    {u"でて", u"出て"}, {u"かくれろ", u"隠れ"}, {u"あげろ", u"上げ"}, {u"さげろ", u"下げ"},
    {u"しょうてん", u"焦点"}, {u"さいぜんめん", u"最前面"}, {u"さいはいめん", u"最背面"},
    {u"さいびょうが", u"再描画"}, {u"いどうかいし", u"移動開始"}, {u"そうにゅう", u"挿入"}, {u"てまえ", u"手前"},
    {u"さいきどう", u"再起動"}, {u"きょうせいしゅうりょう", u"強制終了"}, {u"かんれんづけ", u"関連づけ"},
    {u"いどう", u"移動"}, {u"さくじょ", u"削除"}, {u"へんこう", u"変更"}, {u"あっしゅく", u"圧縮"},
    {u"かいとう", u"解凍"}, {u"さいせい", u"再生"}, {u"リピートさいせい", u"リピート再生"},
    {u"いちじていし", u"一時停止"}, {u"ていし", u"停止"}, {u"えんそう", u"演奏"},
};

// Each reading row's first name is looked up here, the row for its main name is found, and the two
// handlers must be the same.
TEST(TablesTest, EveryReadingRunsItsMainNamesHandler) {
  // Every name of a row shares the row's handler; a reading row is the same command as its main row.
  const std::span<const engine::CommandRow> rows = CommandTable();
  size_t first_reading = 0;
  while (first_reading < rows.size() && TextView(rows[first_reading].names) != u"ひょうじ") ++first_reading;
  for (size_t i = first_reading; i < rows.size(); ++i) {
    // The row's first name is the one looked up in kReadings.
    const Text first = SplitCommas(rows[i].names).front();
    const auto* pair = std::find_if(std::begin(kReadings), std::end(kReadings),
                                    [&](const auto& p) { return TextView(p.reading) == first; });
    ASSERT_NE(pair, std::end(kReadings)) << "reading row " << i << " has no main name in this test";
    const engine::CommandRow* main = FindRow(rows, pair->main);
    ASSERT_NE(main, nullptr) << "reading row " << i;
    EXPECT_EQ(main->handler, rows[i].handler) << "reading row " << i << " and its main name differ";
  }
  // Each reading row needs an entry, and the counts must match, so kReadings lists nothing beyond
  // the table's reading rows.
  EXPECT_EQ(rows.size() - first_reading, std::size(kReadings));
}

// The "\\n" in these texts is a literal backslash and n kept in the message, not a line break;
// numbers with no message, such as 0, 13, 90 and 1000, give empty text.
TEST(TablesTest, NumberedMessages) {
  const struct {
    int number;
    const char16_t* text;
  } cases[] = {
      {1, u"知らない命令です。\\n命令が正しいか確認してください。\\n%1"},
      {5, u"指定した数字がマイナスになっています。\\n数字が正しいか確認して下さい。\\n\\n%1"},
      {22, u"\"「」\"がありません。"},
      {24, u"「もし終わり」がありません。"},
      {99, u"保護機能が有効です。現在の設定では、以下の命令を実行できません。\\n%1"},
      {999, u"原因が不明なエラーです。\\n%1"},
      {0, u""},
      {13, u""},
      {90, u""},
      {1000, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedMessage(c.number), TextView(c.text)) << c.number;

  const TextView quoted = NumberedMessage(21);
  EXPECT_EQ(quoted.substr(0, 3), u"\"、\"");
  // u'\\' + Text(u"\"") builds the two-unit text backslash then quote, which message 21 must not
  // contain.
  EXPECT_EQ(quoted.find(u'\\' + Text(u"\"")), TextView::npos);

  int present = 0;
  // The sweep from -1 to 1000 counts every number that has a message; there must be 76.
  for (int number = -1; number <= 1000; ++number) present += !NumberedMessage(number).empty();
  EXPECT_EQ(present, 76);
}

}  // namespace
}  // namespace rvk::tables
