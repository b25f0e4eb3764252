// ファイルサイズ, ファイル更新日, ファイル属性, ファイル属性変更.
#include "library/files/attributes.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "lang/engine/binding.h"
#include "lang/engine/numbers.h"
#include "lang/engine/vocabulary.h"
#include "library/dates/date_model.h"
#include "library/dates/date_text.h"
#include "library/files/file_commands.h"
#include "library/files/file_support.h"
#include "library/files/paths.h"
#include "platform/clock.h"

namespace rvk::library::files {

using namespace engine;

namespace {

constexpr TextView kAskForAttribute = u"取得したい属性を指定して下さい";
constexpr TextView kAttributeWord = u"取得したい属性";
constexpr TextView kCannotSetMark =
    u"このシステムでは、隠しファイル（名前が「.」で始まるファイル）とシステムファイルの印は付けられません。\\n%1";

// Trailing slashes are stripped first, so a path ending in "/" still yields its last component:
// "/home/a/.cache/" gives ".cache", which is hidden. "." and ".." never count, since the name must
// be longer than one character and not "..".
bool IsHiddenName(const std::string& nativePath) {
  std::string path = nativePath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.size() > 1 && name.front() == '.' && name != "..";
}

// Reports the failure itself through ReportReadFailure, so callers only return on false. A path
// that NativePath cannot express is reported as ENOENT.
bool StatFile(Engine& engine, const Text& file, struct stat& info) {
  const std::string native = NativePath(file);
  if (native.empty() || ::stat(native.c_str(), &info) != 0) {
    ReportReadFailure(engine, file, native.empty() ? ENOENT : errno);
    return false;
  }
  return true;
}

}  // namespace

// Read-only needs all of the owner, group and other write bits clear, so mode 0444 gives 1. Hidden
// comes from the name alone and folder from the file type. The system and archive bits are never
// added.
int32_t AttributesOf(const std::string& nativePath, int& error) {
  struct stat info {};
  if (nativePath.empty() || ::stat(nativePath.c_str(), &info) != 0) {
    error = nativePath.empty() ? ENOENT : errno;
    return -1;
  }
  int32_t attributes = 0;
  if ((info.st_mode & 0222) == 0) attributes |= kReadOnlyAttribute;
  if (IsHiddenName(nativePath)) attributes |= kHiddenAttribute;
  if (S_ISDIR(info.st_mode)) attributes |= kFolderAttribute;
  return attributes;
}

// A folder has no size here: it is reported as EISDIR, and result is left as it was.
void FileSize(Text& result, const Text& argument, Engine& engine) {
  const Text file = engine.EvaluatePhrase(argument);
  struct stat info {};
  if (!StatFile(engine, file, info)) return;
  if (S_ISDIR(info.st_mode)) {
    ReportReadFailure(engine, file, EISDIR);
    return;
  }
  result = NumberText(static_cast<double>(info.st_size));
}

void FileModified(Text& result, const Text& argument, Engine& engine) {
  const Text file = engine.EvaluatePhrase(argument);
  struct stat info {};
  if (!StatFile(engine, file, info)) return;
  // The modification second is taken apart in local time and rebuilt as a day number times seconds
  // per day plus the time of day. A time outside the date model's range leaves result untouched.
  const platform::LocalDateTime local = platform::ToLocalTime(static_cast<double>(info.st_mtime));
  const dates::DateTime when{dates::DayNumber(local.year, local.month, local.day) * dates::kSecondsPerDay +
                             dates::BuildTimeSeconds(local.hour, local.minute, local.second)};
  if (dates::InRange(when)) result = dates::DateTimeText(when);
}

void FileAttribute(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  const Text file = engine.EvaluatePhrase(slots[0]);
  const Text attributeName = engine.EvaluatePhrase(slots[1]);
  int32_t wanted = 0;
  // The text "0" asks for no bit, so wanted stays 0 and any reachable file answers "1".
  if (attributeName != u"0") {
    wanted = LookupVocabularyNumber(kFileAttributes, attributeName);
    if (wanted < 0) {
      result = u"0";
      engine.ReportErrorText(Text(kAskForAttribute), 0, kWarningIcon);
      return;
    }
  }
  int error = 0;
  const int32_t attributes = AttributesOf(NativePath(file), error);
  if (attributes < 0) {
    ReportReadFailure(engine, file, error);
    return;
  }
  // Every wanted bit must be set: asking for 3 on a file that is only read-only gives "0".
  result = (attributes & wanted) == wanted ? u"1" : u"0";
}

void SetFileAttribute(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const TextView phrase = statement.Target;
  int32_t wanted = 0;
  if (phrase != u"0") {
    // Names of the vocabulary can be added: 読み取り専用ファイル＋隠しファイル is 3.
    const Text value = engine.EvaluateWithVocabulary(VocabularyPairs(kFileAttributes), phrase);
    if (!IsNumericText(value) || !ToInt32(ToNumber(value), wanted) || wanted < 0) {
      engine.ReportError(40, kWarningIcon, Text(kAttributeWord));
      return;
    }
  }
  const Text file = engine.EvaluatePhrase(statement.Operand);
  const std::string native = NativePath(file);
  if (RefuseRegistryStore(engine, file, native)) return;
  struct stat info {};
  if (!StatFile(engine, file, info)) return;
  // Only read-only changes permissions. Asking for it clears all three write bits. Not asking for
  // it gives a file with no write bit its owner's write bit back, and any other file keeps its
  // mode.
  mode_t mode = info.st_mode & 07777;
  if (wanted & kReadOnlyAttribute) {
    mode &= ~static_cast<mode_t>(0222);
  } else if ((mode & 0222) == 0) {
    mode |= S_IWUSR;
  }
  if (mode != (info.st_mode & 07777) && ::chmod(native.c_str(), mode) != 0) {
    ReportOperationFailure(engine, file, "chmod: " + std::string(std::strerror(errno)));
    return;
  }
  // Hidden comes only from the name and no system mark exists, so this warning follows any
  // permission change already made.
  if (((wanted & kHiddenAttribute) && !IsHiddenName(native)) || (wanted & kSystemAttribute)) {
    engine.ReportErrorText(Text(kCannotSetMark), 0, kWarningIcon, file);
  }
}

}  // namespace rvk::library::files
