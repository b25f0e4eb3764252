// Readings of Japanese text in hiragana (漢字 → かんじ), for ふりがな and sorting by reading.
//
// The process reads through MeCab with the IPA dictionary (mecab-ipadic-utf8); libmecab is opened on the first
// reading asked for, so a program that never asks never loads it. Tests put a ReadingSource of their own in place
// with ScopedReadingSource.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::strings {

class ReadingSource {
 public:
  virtual ~ReadingSource() = default;
  // The reading of `text` in hiragana. Characters without a reading (Latin letters, symbols, blanks, line breaks)
  // stay as they are. Nothing, with the reason in `failure`, when no reading can be had at all.
  virtual std::optional<Text> Reading(TextView text, Text& failure) = 0;
};

// The reading of `text` through the current source (MeCab unless a test replaced it). `failure`, when given,
// receives the reason when there is no reading.
std::optional<Text> ReadingOf(TextView text, Text* failure = nullptr);

// The MeCab source the process uses.
ReadingSource& MeCabReadings();

// Makes `source` the current one for the life of this object.
class ScopedReadingSource {
 public:
  explicit ScopedReadingSource(ReadingSource& source);
  ~ScopedReadingSource();
  ScopedReadingSource(const ScopedReadingSource&) = delete;
  ScopedReadingSource& operator=(const ScopedReadingSource&) = delete;

 private:
  ReadingSource* previous_;
};

// A source that knows only the words it is given (for tests): at each position the longest known word is read,
// katakana becomes hiragana, and anything else stays. With `failure` set it gives no reading at all.
class TableReadingSource : public ReadingSource {
 public:
  explicit TableReadingSource(std::vector<std::pair<Text, Text>> words, Text failure = {});
  std::optional<Text> Reading(TextView text, Text& failure) override;

 private:
  std::vector<std::pair<Text, Text>> words_;
  Text failure_;
};

}  // namespace rvk::library::strings
