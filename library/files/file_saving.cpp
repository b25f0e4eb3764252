// 保存 and 追加保存: values written to files, always through the one file-writing layer, so a file is replaced
// whole or not at all.
#include "gui/core/object_system.h"
#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/engine/safety.h"
#include "lang/engine/text_limit.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/encodings/byte_lists.h"
#include "library/files/csv.h"
#include "library/files/file_commands.h"
#include "library/files/file_support.h"
#include "library/files/paths.h"
#include "library/files/text_files.h"
#include "media/picture_commands.h"
#include "platform/file_writing.h"

#include <cerrno>
#include <cmath>

namespace rvk::library::files {

using namespace engine;

namespace {

constexpr TextView kBadByteList = u"バイナリ配列が正しくありません。\\nバイナリ配列は10進数で指定してください。";
constexpr TextView kNoLineBreak = u"改行しない";
constexpr TextView kLineSuffix = u"行目";

// The bytes of a byte list; nothing, after reporting it, when an item is not a byte. Nothing is written then, so a
// mistyped list never leaves a file half made.
std::optional<std::string> ByteListBytes(Engine& engine, const Text& value) {
  const encodings::ByteListReading reading = encodings::ReadByteList(value);
  if (reading.allBytes) return reading.bytes;
  engine.ReportErrorText(Text(kBadByteList), 90, kInformationIcon);
  engine.ReportError(203, kStopIcon, u"バイナリ配列");
  return std::nullopt;
}

bool WriteBytes(Engine& engine, const Text& file, const std::string& bytes, platform::WriteMode mode) {
  const std::string native = NativePath(file);
  if (native.empty() || file.find(u'\0') != Text::npos) {
    ReportWriteFailure(engine, file, EINVAL, {});
    return false;
  }
  if (RefuseRegistryStore(engine, file, native, false)) return false;
  const platform::WriteResult written = platform::WriteFileWhole(native, bytes, mode);
  if (!written.ok) ReportWriteFailure(engine, file, written);
  return written.ok;
}

Text Unquoted(TextView phrase) {
  const TextView trimmed = reader::TrimSpaces(phrase);
  if (trimmed.size() >= 2 && trimmed.front() == u'「' && trimmed.back() == u'」') {
    return Text(trimmed.substr(1, trimmed.size() - 2));
  }
  return Text(trimmed);
}

// 追加保存's place: "file の N行目". Only a の whose rest ends in 行目 splits, so a file phrase that merely contains
// の stays whole.
struct AppendPlace {
  TextView filePhrase;
  TextView linePhrase;  // the N before 行目; empty without a place
};

AppendPlace SplitPlace(TextView target) {
  const size_t at = reader::FindLastOutside(target, u"の", reader::kParticlePairs);
  if (at != TextView::npos) {
    const TextView rest = reader::TrimSpaces(target.substr(at + 1));
    if (rest.size() > kLineSuffix.size() && rest.ends_with(kLineSuffix)) {
      return {reader::TrimSpaces(target.substr(0, at)), rest.substr(0, rest.size() - kLineSuffix.size())};
    }
  }
  return {target, {}};
}

// The bytes of a file for inserting a line: a missing file is empty; nothing, after reporting it, when the file
// exists but cannot be read (it is never overwritten then).
std::optional<std::string> ExistingBytes(Engine& engine, const Text& file) {
  std::string bytes;
  int error = 0;
  if (!ReadWholeFile(NativePath(file), bytes, error, engine::TextLengthLimit())) {
    if (error == ENOENT) return std::string();
    ReportReadFailure(engine, file, error);
    return std::nullopt;
  }
  return bytes;
}

// The file with `value` (already encoded) inserted after line n (1-based). Only the new line is encoded: every
// line the program did not touch keeps its bytes, whatever they are, and the file keeps its own line ends (CR LF,
// or LF alone) and whether it ended with one.
std::string InsertLine(const std::string& existing, const std::string& value, int64_t n, bool noLineBreak) {
  const std::string_view crLf = "\r\n";
  if (existing.empty()) return noLineBreak ? value : value + std::string(crLf);
  const std::string_view lineBreak =
      existing.find(crLf) == std::string::npos && existing.find('\n') != std::string::npos ? "\n" : crLf;
  std::vector<std::string_view> lines;
  const std::string_view whole = existing;
  size_t start = 0;
  for (;;) {
    const size_t end = whole.find(lineBreak, start);
    if (end == std::string_view::npos) {
      if (start < whole.size()) lines.push_back(whole.substr(start));
      break;
    }
    lines.push_back(whole.substr(start, end - start));
    start = end + lineBreak.size();
  }
  const bool endedWithBreak = whole.ends_with(lineBreak);
  std::string joined;
  joined.reserve(existing.size() + value.size() + lineBreak.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += lineBreak;
    joined += lines[i];
    if (static_cast<int64_t>(i) + 1 == n) {
      if (!noLineBreak) joined += lineBreak;  // 改行しない: at the end of line n
      joined += value;
    }
  }
  if (n > static_cast<int64_t>(lines.size())) {
    joined += lineBreak;
    joined += value;
  }
  if (endedWithBreak) joined += lineBreak;
  return joined;
}

}  // namespace

void Save(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text optionPhrase = u"で";
  BindParticles(statement, {&optionPhrase});
  if (!engine.ConfirmProtected(kFileGroup)) return;
  // A window, picture box or image is saved as a picture.
  if (media::NamesPictureObject(engine, statement.Operand)) {
    const Text file = engine.EvaluatePhrase(statement.Target);
    if (const std::optional<std::string> bytes = media::PictureFileBytes(engine, statement.Operand, file)) {
      WriteBytes(engine, file, *bytes, platform::WriteMode::kReplace);
    }
    return;
  }
  Text value = engine.EvaluatePhrase(statement.Operand);
  const Text file = engine.EvaluatePhrase(statement.Target);
  const Text option = optionPhrase.empty() ? Text() : encodings::OptionWord(engine.EvaluatePhrase(optionPhrase));

  if (option == kBinaryOption) {
    if (const std::optional<std::string> bytes = ByteListBytes(engine, value)) {
      WriteBytes(engine, file, *bytes, platform::WriteMode::kReplace);
    }
    return;
  }
  const std::optional<encodings::Encoding> encoding = encodings::EncodingOfOption(option);
  if (!option.empty() && !encoding) {
    // An option nothing knows would write nothing at all; say so rather than pretend it was saved.
    engine.ReportError(41, kWarningIcon, optionPhrase);
    return;
  }
  if (ExtensionOf(file) == u"csv") value = TableToCsv(value);
  WriteBytes(engine, file, EncodeFileText(value, encoding), platform::WriteMode::kReplace);
}

void AppendSave(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text optionPhrase = u"で";
  BindParticles(statement, {&optionPhrase});
  if (!engine.ConfirmProtected(kFileGroup)) return;
  Text value = engine.EvaluatePhrase(statement.Operand);
  const AppendPlace place = SplitPlace(statement.Target);
  const Text file = engine.EvaluatePhrase(place.filePhrase);
  // The option is compared as written: 改行しない, バイナリ, or an encoding word.
  const Text option = Unquoted(optionPhrase);
  const bool noLineBreak = option == kNoLineBreak;
  const bool binary = encodings::OptionWord(option) == kBinaryOption;
  const std::optional<encodings::Encoding> encoding = encodings::EncodingOfOption(option);
  if (ExtensionOf(file) == u"csv" && !binary) value = TableToCsv(value);

  if (place.linePhrase.empty()) {
    if (binary) {
      if (const std::optional<std::string> bytes = ByteListBytes(engine, value)) {
        WriteBytes(engine, file, *bytes, platform::WriteMode::kAppend);
      }
      return;
    }
    if (!noLineBreak) value += kLineBreak;
    WriteBytes(engine, file, EncodeFileText(value, encoding), platform::WriteMode::kAppend);
    return;
  }

  // Rounded as the language rounds (halves to even); line numbers that large address past any file anyway.
  const double rounded = std::nearbyint(std::min(engine.EvaluateNumber(place.linePhrase), 1e15));
  if (rounded < 1) {
    engine.ReportError(9, kWarningIcon, NumberText(rounded));
    return;
  }
  const std::optional<std::string> existing = ExistingBytes(engine, file);
  if (!existing) return;
  const auto n = static_cast<int64_t>(rounded);
  WriteBytes(engine, file, InsertLine(*existing, EncodeFileText(value, encoding), n, noLineBreak),
             platform::WriteMode::kReplace);
}

}  // namespace rvk::library::files
