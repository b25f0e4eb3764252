// 開け (function), ＥＵＣで開け, ＪＩＳで開け: a file's contents as a value.
#include "lang/engine/text_limit.h"
#include "library/encodings/byte_lists.h"
#include "library/encodings/encoding.h"
#include "library/files/csv.h"
#include "library/files/file_commands.h"
#include "library/files/file_support.h"
#include "library/files/paths.h"
#include "library/files/text_files.h"

namespace rvk::library::files {

// Bare LFs are counted first, so text with no bare LF is returned without a copy. Otherwise a CR
// goes before each LF not already preceded by one. For example, "a\nb\r\n" has one bare LF and
// becomes "a\r\nb\r\n".
Text WithCrLf(Text text) {
  size_t bare = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) ++bare;
  }
  if (bare == 0) return text;
  Text result;
  result.reserve(text.size() + bare);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) result += u'\r';
    result += text[i];
  }
  return result;
}

std::optional<Text> ReadFileAs(engine::Engine& engine, const Text& fileName, TextView optionWord) {
  std::string bytes;
  int error = 0;
  // The read is capped at the text length limit, so a larger file fails with EFBIG and is reported
  // as over-long text.
  if (!ReadWholeFile(NativePath(fileName), bytes, error, engine::TextLengthLimit())) {
    ReportReadFailure(engine, fileName, error);
    return std::nullopt;
  }
  if (optionWord == kBinaryOption) return encodings::ByteListText(bytes);
  const std::optional<encodings::Encoding> encoding = encodings::EncodingOfOption(optionWord);
  // An unknown or empty option word yields no encoding, and the bytes then go to DecodeUnlabelled.
  Text text = encoding ? encodings::DecodeBytes(bytes, *encoding) : encodings::DecodeUnlabelled(bytes);
  // A byte-order mark starts many UTF-8 files; it is no character of the text.
  if (encoding == encodings::Encoding::kUtf8 && !text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
  // CSV text becomes a table here and skips WithCrLf, so its line ends are left as CsvToTable
  // leaves them.
  if (ExtensionOf(fileName) == u"csv") return CsvToTable(text);
  return WithCrLf(std::move(text));
}

std::string EncodeFileText(TextView text, std::optional<encodings::Encoding> encoding) {
  return encodings::EncodeText(text, encoding.value_or(encodings::DefaultWriteEncoding()));
}

namespace {

// When reading fails, `result` keeps whatever it held before.
void OpenWith(Text& result, const Text& file, TextView optionWord, engine::Engine& engine) {
  if (std::optional<Text> contents = ReadFileAs(engine, file, optionWord)) result = std::move(*contents);
}

}  // namespace

void OpenFile(Text& result, const Text& argument, engine::Engine& engine) {
  // The list is padded to two slots, so slots[1] exists even with one argument, and an empty
  // second slot means no option.
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text file = engine.EvaluatePhrase(slots[0]);
  const Text option = slots[1].empty() ? Text() : engine.EvaluatePhrase(slots[1]);
  OpenWith(result, file, encodings::OptionWord(option), engine);
}

void OpenEucFile(Text& result, const Text& argument, engine::Engine& engine) {
  OpenWith(result, engine.EvaluatePhrase(argument), u"ＥＵＣ", engine);
}

void OpenJisFile(Text& result, const Text& argument, engine::Engine& engine) {
  OpenWith(result, engine.EvaluatePhrase(argument), u"ＪＩＳ", engine);
}

}  // namespace rvk::library::files
