/*
 * Implements the encoding functions and the 復元 command on top of the converters. Each function
 * evaluates its comma-separated arguments and picks a path by the option word after OptionWord.
 * Several return without assigning `result` when a byte list is invalid, a form is unknown or a
 * file cannot be read. The command checks file permission and its target before evaluating
 * anything, then writes the Base64-decoded bytes over the file.
 */
#include "library/encodings/encoding_functions.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/engine/safety.h"
#include "lang/reader/brackets.h"
#include "library/encodings/base64.h"
#include "library/encodings/byte_lists.h"
#include "library/encodings/byte_texts.h"
#include "library/encodings/cp932.h"
#include "library/encodings/encoded_files.h"
#include "library/encodings/scrambler.h"
#include "library/encodings/url_form.h"

namespace rvk::library::encodings {

using namespace engine;

namespace {

// The parts of a function's comma list, evaluated; at least `count` of them ("" for the missing ones).
std::vector<Text> EvaluatedArguments(const Text& argument, Engine& engine, size_t count) {
  std::vector<Text> values;
  for (const Text& part : SplitArguments(argument)) values.push_back(engine.EvaluatePhrase(part));
  // Missing arguments are padded with empty texts; extra ones are kept, and the callers here
  // ignore them.
  if (values.size() < count) values.resize(count);
  return values;
}

// The key of 簡易符号化: a 16-bit whole number, 0 when absent.
int ScrambleKey(const Text& value) {
  if (reader::TrimSpaces(value).empty()) return 0;
  int32_t key = 0;
  // A key that fails ToInt32 or falls outside -32768 to 32767 throws the "overflow" failure rather
  // than being clipped.
  if (!ToInt32(ToNumber(value), key) || key < INT16_MIN || key > INT16_MAX) throw RuntimeFailure{u"overflow", true};
  return key;
}

std::function<void()> KeepResponding(Engine& engine) {
  // The lambda holds a reference to engine, so it must not outlive it; Base64Decode receives it as
  // its callback.
  return [&engine] { engine.eventPump().ProcessPendingEvents(); };
}

}  // namespace

void ScrambleFunction(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> values = EvaluatedArguments(argument, engine, 2);
  result = Scramble(values[0], ScrambleKey(values[1]));
}

void ByteListFunction(Text& result, const Text& argument, Engine& engine) {
  // The whole argument is one phrase, not a comma list, and its CP932 bytes are listed, so "AB"
  // gives "65,66".
  result = ByteListText(rvk::encodings::EncodeCp932(engine.EvaluatePhrase(argument)));
}

void UrlFormFunction(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> values = EvaluatedArguments(argument, engine, 2);
  const Text form = OptionWord(values[1]);
  std::string bytes;
  if (form == u"バイナリ") {
    ByteListReading list = ReadByteList(values[0]);
    // One item that is not a byte from 0 to 255 cancels the function, and result keeps whatever it
    // held.
    if (!list.allBytes) return;
    bytes = std::move(list.bytes);
  } else if (const auto encoding = EncodingOfOption(form)) {
    // ＥＵＣ and ＪＩＳ, and ＵＴＦ８ too: the form most addresses use today.
    bytes = EncodeText(values[0], *encoding);
  } else {
    // Any other word, the empty one included, encodes as CP932.
    bytes = EncodeText(values[0], Encoding::kSystem);
  }
  result = UrlEncode(bytes);
}

void RestoreFunction(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> values = EvaluatedArguments(argument, engine, 2);
  const Text form = OptionWord(values[1]);
  std::string bytes;
  if (form == u"バイナリ") {
    ByteListReading list = ReadByteList(values[0]);
    if (!list.allBytes) return;
    bytes = std::move(list.bytes);
  } else if (form == u"ＢＡＳＥ６４") {
    bytes = Base64Decode(values[0], KeepResponding(engine));
  } else {
    // An unknown form leaves result unassigned.
    return;
  }
  // Both forms decode the recovered bytes as CP932.
  result = rvk::encodings::DecodeCp932(bytes);
}

void EncodeFileFunction(Text& result, const Text& argument, Engine& engine) {
  const Text path = EvaluatedArguments(argument, engine, 1)[0];
  if (const auto bytes = ReadFileBytes(engine, path, 201, kStopIcon)) result = Base64Encode(*bytes);
}

void ConvertFunction(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> values = EvaluatedArguments(argument, engine, 3);
  result = ConvertByteText(values[0], values[1], values[2]);
}

// The file is replaced whole rather than deleted first, so a failed write leaves the old file as it was.
void RestoreCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // Nothing is evaluated or written when ConfirmProtected returns false.
  if (!engine.ConfirmProtected(kFileGroup)) return;
  if (reader::TrimSpaces(statement.Target).empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  // The data phrase is evaluated before the file phrase.
  const Text data = engine.EvaluatePhrase(statement.Operand);
  const Text file = engine.EvaluatePhrase(statement.Target);
  // The write's outcome is not passed on; WriteBytesToFile has already reported any failure.
  WriteBytesToFile(engine, Base64Decode(data, KeepResponding(engine)), file);
}

}  // namespace rvk::library::encodings
