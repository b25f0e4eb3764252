/*
 * Keeps one process-wide current ReadingSource, which is null until a ScopedReadingSource sets it,
 * and ReadingOf sends each request to it or, when none is set, to the MeCab source. The table
 * source matches known words greedily and converts the whole result to hiragana. Furigana reports
 * a failed reading as error 27 with the source's reason.
 */
#include "library/strings/readings.h"

#include "library/strings/string_functions.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::strings {

using namespace engine;

namespace {

ReadingSource*& CurrentSource() {
  static ReadingSource* source = nullptr;
  return source;
}

}  // namespace

std::optional<Text> ReadingOf(TextView text, Text* failure) {
  ReadingSource* source = CurrentSource();
  if (!source) source = &MeCabReadings();
  Text why;
  std::optional<Text> reading = source->Reading(text, why);
  if (!reading && failure) *failure = std::move(why);
  return reading;
}

// Sources nest: each guard restores the one it replaced, so guards must end in the reverse order
// of their creation.
ScopedReadingSource::ScopedReadingSource(ReadingSource& source) : previous_(CurrentSource()) {
  CurrentSource() = &source;
}

ScopedReadingSource::~ScopedReadingSource() { CurrentSource() = previous_; }

TableReadingSource::TableReadingSource(std::vector<std::pair<Text, Text>> words, Text failure)
    : words_(std::move(words)), failure_(std::move(failure)) {}

std::optional<Text> TableReadingSource::Reading(TextView text, Text& failure) {
  if (!failure_.empty()) {
    failure = failure_;
    return std::nullopt;
  }
  Text reading;
  for (size_t i = 0; i < text.size();) {
    const std::pair<Text, Text>* longest = nullptr;
    for (const auto& word : words_) {
      // Empty keys are skipped, as they would match without moving `i`.
      if (!word.first.empty() && text.substr(i, word.first.size()) == word.first &&
          (!longest || word.first.size() > longest->first.size())) {
        longest = &word;
      }
    }
    if (longest) {
      reading += longest->second;
      i += longest->first.size();
    } else {
      reading += text[i++];
    }
  }
  // Example: with 漢→かん and 漢字→かんじ, "漢字テスト" reads the longer 漢字, copies テスト unit by unit, and ends
  // as "かんじてすと".
  return ToHiragana(reading);
}

void Furigana(Text& result, const Text& argument, Engine& engine) {
  Text failure;
  if (std::optional<Text> reading = ReadingOf(engine.EvaluatePhrase(argument), &failure)) {
    result = std::move(*reading);
  } else {
    engine.ReportError(27, kStopIcon, failure);
  }
}

}  // namespace rvk::library::strings
