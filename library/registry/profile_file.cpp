/*
 * Finds, reads and rewrites a program's settings file as one piece of text. Load reads the whole
 * file and treats a missing one as empty; Decode picks UTF-8 or the system encoding and records
 * whether a byte-order mark was present. ReadProfile and ChangeProfile both hand the decoded text
 * to ProfileText. ChangeProfile then lets the caller's change edit it, encodes the result the way
 * it was read, and replaces the file.
 */
#include "library/registry/profile_file.h"

#include <cerrno>
#include <cstring>

#include "lang/engine/text_limit.h"
#include "lang/text/utf.h"
#include "library/encodings/encoding.h"
#include "library/files/file_support.h"
#include "library/files/paths.h"
#include "library/files/known_folders.h"
#include "platform/file_writing.h"
#include "platform/registry_store.h"

namespace rvk::library::registry {

namespace {

// The UTF-8 byte-order mark, stripped on reading and written back when the file had it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The decoded text together with how it was stored, so ChangeProfile can write the same encoding
// back.
struct ProfileBytes {
  Text text;
  bool utf8 = false;
  bool byteOrderMark = false;
};

bool HasNonAscii(std::string_view bytes) {
  for (char byte : bytes) {
    if (static_cast<unsigned char>(byte) >= 0x80) return true;
  }
  return false;
}

ProfileBytes Decode(std::string_view bytes) {
  ProfileBytes result;
  if (bytes.starts_with(kByteOrderMark)) {
    result.byteOrderMark = result.utf8 = true;
    bytes.remove_prefix(kByteOrderMark.size());
  } else {
    // Without a mark, a file counts as UTF-8 only if it has non-ASCII bytes that form valid UTF-8.
    // An all-ASCII or empty file takes the system encoding, which is therefore what a new file is
    // written in.
    result.utf8 = HasNonAscii(bytes) && text::IsValidUtf8(bytes);
  }
  result.text = result.utf8 ? text::FromUtf8(bytes) : encodings::DecodeBytes(bytes, encodings::Encoding::kSystem);
  return result;
}

// False with errno in `error` when the file exists but cannot be read; a missing file is empty.
bool Load(const std::string& path, ProfileBytes& contents, int& error) {
  std::string bytes;
  if (!files::ReadWholeFile(path, bytes, error, engine::TextLengthLimit())) {
    // Only ENOENT becomes an empty file; any other errno stops here and reaches the caller in
    // `error`.
    if (error != ENOENT) return false;
    bytes.clear();
  }
  contents = Decode(bytes);
  return true;
}

}  // namespace

std::string ProfileFilePath(TextView fileName) {
  // A bare name goes under the rvkrun folder of ConfigHome(): "app.ini" becomes ConfigHome() +
  // "/rvkrun/app.ini".
  if (files::LastSeparator(fileName) == TextView::npos) {
    return files::ConfigHome() + "/rvkrun/" + files::NativePath(fileName);
  }
  return files::NativePath(fileName);
}

std::optional<Text> ReadProfile(TextView fileName, TextView section, TextView key) {
  ProfileBytes contents;
  int error = 0;
  // An empty name gives nothing without touching the disk, and so does a file that cannot be read.
  if (fileName.empty() || !Load(ProfileFilePath(fileName), contents, error)) return std::nullopt;
  return ProfileText(contents.text).Read(section, key);
}

bool ChangeProfile(TextView fileName, const std::function<bool(ProfileText&)>& change, std::string& failure) {
  const std::string path = ProfileFilePath(fileName);
  // Checked before reading, so a settings-file change cannot rewrite the registry store's own
  // file.
  if (platform::IsRegistryStoreFile(path)) {
    failure = path + ": the registry store is no settings file";
    return false;
  }
  ProfileBytes contents;
  int error = 0;
  if (!Load(path, contents, error)) {
    failure = path + ": " + std::strerror(error);
    return false;
  }
  ProfileText profile(contents.text);
  // A change that returns false leaves the file untouched and still counts as success.
  if (!change(profile)) return true;
  const Text text = profile.ToText();
  std::string bytes;
  if (contents.utf8) {
    if (contents.byteOrderMark) bytes = kByteOrderMark;
    bytes += text::ToUtf8(text);
  } else {
    bytes = encodings::EncodeText(text, encodings::Encoding::kSystem);
  }
  // Only the default folder is created, and only for a bare name; a failure here is ignored
  // because the write below reports it.
  if (files::LastSeparator(fileName) == TextView::npos) {
    std::error_code ignored;
    std::filesystem::create_directories(files::ConfigHome() + "/rvkrun", ignored);
  }
  const platform::WriteResult written = platform::WriteFileWhole(path, bytes);
  if (!written.ok) {
    failure = written.message;
    return false;
  }
  return true;
}

}  // namespace rvk::library::registry
