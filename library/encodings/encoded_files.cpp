/*
 * Reads and writes whole files for the encoding functions. Paths are mapped to native UTF-8 names,
 * reading goes through the file area's reader with the engine's text length limit, and decoding
 * and encoding go through DecodeBytes and EncodeText. Every write, encoded or raw, ends in
 * WriteBytesToFile, which checks the name and the registry store before anything is written.
 */
#include "library/encodings/encoded_files.h"

#include <cerrno>

#include "lang/engine/text_limit.h"
#include "lang/text/utf.h"
#include "library/files/file_support.h"
#include "platform/file_writing.h"
#include "platform/path_mapping.h"

namespace rvk::library::encodings {

using namespace engine;

namespace {

std::string NativePath(TextView path) { return text::ToUtf8(platform::ToNativePath(path)); }

}  // namespace

std::optional<std::string> ReadFileBytes(Engine& engine, const Text& path) {
  std::string bytes;
  int error = 0;
  if (files::ReadWholeFile(NativePath(path), bytes, error, engine::TextLengthLimit())) return bytes;
  files::ReportReadFailure(engine, path, error);
  return std::nullopt;
}

std::optional<std::string> ReadFileBytes(Engine& engine, const Text& path, int missingError, int missingIcon) {
  std::string bytes;
  int error = 0;
  if (files::ReadWholeFile(NativePath(path), bytes, error, engine::TextLengthLimit())) return bytes;
  // These three errors count as a missing file, e.g. ENOTDIR when a directory in the path is a
  // file; any other error gets the file area's usual report.
  if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) {
    engine.ReportError(missingError, missingIcon, path);
  } else {
    files::ReportReadFailure(engine, path, error);
  }
  return std::nullopt;
}

Text ReadEncodedFile(Engine& engine, const Text& path, Encoding encoding) {
  const std::optional<std::string> file = ReadFileBytes(engine, path);
  if (!file) return {};
  std::string_view bytes = *file;
  // Only UTF-8 strips the mark; for other encodings those bytes are decoded like any others.
  if (encoding == Encoding::kUtf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return DecodeBytes(bytes, encoding);
}

bool WriteEncodedFile(Engine& engine, TextView text, Encoding encoding, const Text& path) {
  return WriteBytesToFile(engine, EncodeText(text, encoding), path);
}

bool WriteBytesToFile(Engine& engine, std::string_view bytes, const Text& path) {
  const std::string native = NativePath(path);
  // A NUL would cut the name short and write another file.
  if (native.empty() || path.find(u'\0') != Text::npos) {
    files::ReportWriteFailure(engine, path, EINVAL, {});
    return false;
  }
  if (files::RefuseRegistryStore(engine, path, native)) return false;
  const platform::WriteResult written = platform::WriteFileWhole(native, bytes);
  // The report gets the whole write result, not just an error number.
  if (!written.ok) files::ReportWriteFailure(engine, path, written);
  return written.ok;
}

}  // namespace rvk::library::encodings
