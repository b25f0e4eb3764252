/*
 * Checks the runtime's named-value tables. It covers exact lookups by resource number and name,
 * both as text and as a whole number, and the conversion of stored values to numbers. It also
 * checks each resource's size and stored order, with its pair view matching its entries one for
 * one. Error messages are checked against the numbered message table and for the package names
 * some of them carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/engine/vocabulary.h"
#include "lang/tables/messages.h"

namespace rvk::engine {
namespace {

// Names match exactly, with case, width, the whole name and any trailing blank all counting, and a
// repeated name answers with its first entry. A missing name or resource gives "" and -1, but a
// found value that is no number gives 0, so -1 alone marks absence.
TEST(VocabularyTest, Lookups) {
  const struct {
    int resource;
    const char16_t* name;
    const char16_t* text;  // LookupVocabulary
    int32_t number;        // LookupVocabularyNumber
  } cases[] = {
      {kConstants, u"OK", u"1", 1},
      {kConstants, u"ok", u"", -1},          // case matters
      {kConstants, u"ＯＫ", u"", -1},        // and width
      {kMessageBoxStyles, u"ＯＫとキャンセル", u"1", 1},
      {kMessageBoxStyles, u"情", u"", -1},    // the whole name, not a prefix
      {kMessageBoxStyles, u"情報 ", u"", -1},
      {kMessageBoxStyles, u"", u"", -1},
      {kColourNames, u"さくら", u"13", 13},   // the first entry of a repeated name
      {kColourNames, u"肌", u"&hFFD8B5", 0xFFD8B5},
      {kColourNames, u"ライム", u"&hd7ff44", 0xD7FF44},
      {kFileDialogFlags, u"長いファイル名", u"2097152 ", 2097152},  // the stored trailing blank stays
      {kFileDialogFlags, u"読み取り専用無効", u"-32768", -32768},
      {kApplicationNames, u"メモ帳", u"notepad.exe", 0},  // not a number
      {kArchiverOptions, u"LHA非表示", u"-n1 ", 0},
      {kComponentFiles, u"RVKControl", u"rvkctl.ocx", 0},
      {kNoteNames, u"シ", u"11", 11},
      {kMouseCursors, u"サイズ変更", u"15", 15},
      {kFontDialogFlags, u"共通フォントのみ", u"98307", 98307},
      {kFileAttributes, u"通常ファイル", u"0", 0},
      {kErrorMessages, u"24", u"「もし終わり」がありません。", 0},
      {kErrorMessages, u"024", u"", -1},
      {kErrorMessages, u"13", u"", -1},
      {300, u"OK", u"", -1},  // a resource the runtime does not have
  };
  for (const auto& c : cases) {
    // The rows have no names, so the trace gives the row's index, taken as the pointer difference
    // from the start of the array.
    SCOPED_TRACE(testing::Message() << "case #" << (&c - cases));
    EXPECT_EQ(LookupVocabulary(c.resource, c.name), Text(c.text));
    EXPECT_EQ(LookupVocabularyNumber(c.resource, c.name), c.number);
  }
}

// VocabularyNumber trims blanks and drops commas. It reads &H as a 32-bit pattern, so &HFFFFFFFF
// gives -1, and reads &o as octal. Halves round to even, so 2.5 gives 2 and 3.5 gives 4.
// Unreadable text, trailing letters and values too large give 0.
TEST(VocabularyTest, ValuesReadAsWholeNumbers) {
  const struct {
    const char16_t* value;
    int32_t number;
  } cases[] = {
      {u"64", 64}, {u" 7 ", 7}, {u"-32768", -32768}, {u"&HFFFFFFFF", -1}, {u"&o17", 15},
      {u"2.5", 2}, {u"3.5", 4}, {u"1,024", 1024}, {u"abc", 0}, {u"", 0}, {u"12abc", 0}, {u"99999999999", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VocabularyNumber(c.value), c.number) << "case #" << (&c - cases);
  }
}

TEST(VocabularyTest, EveryResourceInStoredOrder) {
  const struct {
    int resource;
    size_t count;
    const char16_t* first;
    const char16_t* last;
  } cases[] = {
      {kNoteNames, 7, u"ド", u"シ"},
      {kDriveProperties, 8, u"合計サイズ", u"ダイレクトサウンド"},
      {kErrorMessages, 76, u"1", u"99"},
      {kMessageBoxStyles, 7, u"情報", u"はいといいえとキャンセル"},
      {kArchiverOptions, 4, u"LHA非表示", u"LHAプログレスバー"},
      {kApplicationNames, 7, u"メモ帳", u"ペイント"},
      {kFileAttributes, 6, u"通常ファイル", u"アーカイブ"},
      {kConstants, 9, u"オン", u"いいえ"},
      {kColourNames, 56, u"黒", u"若葉"},
      {kMouseCursors, 16, u"標準", u"サイズ変更"},
      {kColourDialogFlags, 4, u"初期値設定", u"ヘルプボタン"},
      {kFontDialogFlags, 17, u"外字フォント無効", u"共通フォントのみ"},
      {kFileDialogFlags, 15, u"複数選択", u"共有違反エラー無視"},
      {kComponentFiles, 6, u"RVKSpeechN", u"RVKExpansion"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "resource " << c.resource);
    // The pair view must list the same names and values in the same order as the entries. The
    // unknown resource 300 gives an empty result from both.
    const std::span<const VocabularyEntry> entries = VocabularyEntries(c.resource);
    ASSERT_EQ(entries.size(), c.count);
    EXPECT_EQ(entries.front().name, TextView(c.first));
    EXPECT_EQ(entries.back().name, TextView(c.last));
    const std::vector<std::pair<Text, Text>>& pairs = VocabularyPairs(c.resource);
    ASSERT_EQ(pairs.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(pairs[i].first, entries[i].name);
      EXPECT_EQ(pairs[i].second, entries[i].value);
    }
  }
  EXPECT_TRUE(VocabularyEntries(300).empty());
  EXPECT_TRUE(VocabularyPairs(300).empty());
}

TEST(VocabularyTest, MessagesAnswerFromTheNumberedTable) {
  for (const VocabularyEntry& entry : VocabularyEntries(kErrorMessages)) {
    // Error message names are decimal digits, so copying each unit into a char and calling
    // std::stoi recovers the number.
    const int number = std::stoi(std::string(entry.name.begin(), entry.name.end()));
    EXPECT_EQ(entry.value, tables::NumberedMessage(number)) << number;
  }
}

// Messages 27, 28 and 401 each name a package to install, and message 27 also keeps a %1
// placeholder to be filled in.
TEST(VocabularyTest, MessagesNameTheDebianPackageThatIsMissing) {
  const struct {
    const char16_t* number;
    const char16_t* package;
  } cases[] = {
      {u"27", u"mecab-ipadic-utf8"}, {u"28", u"libpcre2-16-0"}, {u"401", u"gstreamer1.0-plugins-good"}};
  for (const auto& c : cases) {
    const Text message = LookupVocabulary(kErrorMessages, c.number);
    EXPECT_NE(message.find(c.package), Text::npos) << "case #" << (&c - cases);
  }
  EXPECT_NE(LookupVocabulary(kErrorMessages, u"27").find(u"%1"), Text::npos);
}

}  // namespace
}  // namespace rvk::engine
