// 作れ: a folder (フォルダ…) or a shortcut (…のショートカット…); every other kind is an object of the GUI object
// system.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "gui/core/object_commands.h"
#include "lang/engine/binding.h"
#include "lang/engine/safety.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/files/file_commands.h"
#include "library/files/file_support.h"
#include "library/files/paths.h"
#include "library/files/shortcuts.h"
#include "platform/file_writing.h"

namespace rvk::library::files {

using namespace engine;

namespace {

constexpr TextView kFolderWord = u"フォルダ";
constexpr TextView kFolderListWord = u"フォルダリスト";
constexpr TextView kShortcutWord = u"ショートカット";
constexpr TextView kSelfExtractingWord = u"自己解凍書庫";

TextView WithoutBlanks(TextView text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'　')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'　')) text.remove_suffix(1);
  return text;
}

// Every missing level is made, so a program can make a nested folder in one statement.
void MakeFolder(Engine& engine, TextView phrase) {
  const Text folder = engine.EvaluatePhrase(WithoutBlanks(phrase));
  const std::string native = NativePath(folder);
  if (RefuseRegistryStore(engine, folder, native, false)) return;
  std::error_code error;
  if (!native.empty()) std::filesystem::create_directories(native, error);
  struct stat info {};
  if (native.empty() || ::stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    const Text description = native.empty() ? Text(u"フォルダ名がありません。")
                                            : error ? text::FromUtf8(error.message()) : ErrorDescription(EEXIST);
    engine.ReportError(211, kStopIcon, folder + Text(kLineBreak) + description);
  }
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool OnSearchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  const std::string folders = path;
  size_t start = 0;
  for (;;) {
    const size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!folder.empty() && IsExecutableFile(folder + "/" + name)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// The shortcut file: ".desktop" at the end, in place of the ".lnk" programs written elsewhere give it.
Text ShortcutFileName(Text file) {
  const Text extension = ExtensionOf(file);
  if (extension == u"lnk") file.resize(file.size() - 4);
  if (ExtensionOf(file) != u"desktop") file += u".desktop";
  return file;
}

void MakeShortcut(Statement& statement, Engine& engine) {
  Text targetPhrase = u"の";
  Text argumentsPhrase = u"で";
  BindParticles(statement, {&targetPhrase, &argumentsPhrase});
  // A shortcut can start a program (in the autostart folder, at every login): it is file writing like any other.
  if (!engine.ConfirmProtected(kFileGroup)) return;
  TextView written = reader::TrimSpaces(statement.Operand);
  written.remove_prefix(std::min(written.size(), kShortcutWord.size()));
  const Text file = ShortcutFileName(engine.EvaluatePhrase(WithoutBlanks(written)));
  const Text target = engine.EvaluatePhrase(targetPhrase);
  const Text arguments = argumentsPhrase.empty() ? Text() : engine.EvaluatePhrase(argumentsPhrase);
  if (target.empty() || FileNameOf(file) == u".desktop") {
    engine.ReportError(212, kStopIcon);
    return;
  }

  const std::string shortcut = AbsoluteNativePath(file);
  DesktopEntry entry;
  const Text name = FileNameOf(file);
  entry.name = text::ToUtf8(name.substr(0, name.size() - 8));
  entry.workingFolder = shortcut.substr(0, shortcut.rfind('/') + 1);
  const std::string nativeTarget = NativePath(target);
  if (IsAddress(target) && ::access(nativeTarget.c_str(), F_OK) != 0) {
    entry.target = text::ToUtf8(target);
  } else if (nativeTarget.find('/') == std::string::npos && ::access(nativeTarget.c_str(), F_OK) != 0 &&
             OnSearchPath(nativeTarget)) {
    entry.program = true;  // a program the launcher finds on the search path, as the user would type it
    entry.target = nativeTarget;
  } else {
    const std::string absolute = AbsoluteNativePath(target);
    entry.program = IsExecutableFile(absolute);
    entry.target = entry.program ? absolute : FileUri(absolute);
  }
  if (entry.program) entry.arguments = SplitCommandLine(text::ToUtf8(arguments));

  if (RefuseRegistryStore(engine, file, shortcut, false)) return;
  const platform::WriteResult result = platform::WriteFileWhole(shortcut, DesktopEntryText(entry));
  if (!result.ok) {
    engine.ReportError(212, kStopIcon);
    return;
  }
  // Desktops launch only entries marked executable; whoever may read the shortcut may launch it.
  struct stat info {};
  if (::stat(shortcut.c_str(), &info) == 0) {
    ::chmod(shortcut.c_str(), (info.st_mode & 07777) | ((info.st_mode & 0444) >> 2));
  }
}

bool NamesShortcut(TextView operand) {
  if (operand.starts_with(kShortcutWord)) return true;
  const size_t at = reader::FindFirstOutside(operand, Text(u"の") + Text(kShortcutWord), reader::kParticlePairs);
  return at != TextView::npos;
}

}  // namespace

void Make(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  const TextView name = reader::TrimSpaces(statement.Operand);
  if (name.starts_with(kFolderWord) && !name.starts_with(kFolderListWord)) {
    MakeFolder(engine, name.substr(kFolderWord.size()));
    return;
  }
  if (NamesShortcut(name)) {
    MakeShortcut(statement, engine);
    return;
  }
  // A self-extracting archive is made by 圧縮; as a name to create it does nothing.
  if (name.starts_with(kSelfExtractingWord)) return;
  gui::MakeObjectCommand(statement, engine);
}

}  // namespace rvk::library::files
