// 今の位置, アプリのファイル名 and the special folders.
#include "library/files/known_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lang/engine/safety.h"
#include "lang/text/utf.h"
#include "library/files/file_commands.h"
#include "library/files/paths.h"

namespace rvk::library::files {

using namespace engine;

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable gives an empty string.
  return value ? value : "";
}

std::string Home() {
  std::string home = Environment("HOME");
  if (home.empty()) {
    // With HOME unset or empty, the password entry's home is used; the result can still be empty.
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  }
  return home;
}

// An XDG base folder must be absolute to count.
std::string BaseFolder(const char* variable, const char* fallbackBelowHome) {
  const std::string value = Environment(variable);
  // An empty or relative value is ignored. For example, XDG_CONFIG_HOME="cfg" gives Home() +
  // "/.config".
  if (!value.empty() && value.front() == '/') return value;
  return Home() + fallbackBelowHome;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every missing level, private to the user as the XDG folders are meant to be.
bool MakeFolders(const std::string& path) {
  // The search starts at index 1, so a leading "/" never yields an empty level. For "/a/b", the
  // levels made are "/a" and then "/a/b". EEXIST is tolerated, for a level made by someone else in
  // between.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (!level.empty() && !IsFolder(level) && ::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

Text FolderResult(const std::string& path) {
  // A path that is not an existing folder gives empty text. A folder always gets a trailing slash.
  if (!IsFolder(path)) return {};
  Text folder = text::FromUtf8(path);
  if (folder.back() != u'/') folder += u'/';
  return folder;
}

// The runtime's and the desktop's own per-user folders are made the first time a program asks for them.
Text MadeFolderResult(const std::string& path) {
  // The result of MakeFolders is ignored; if the folder still does not exist, FolderResult returns
  // empty text.
  MakeFolders(path);
  return FolderResult(path);
}

Text UserDir(const char* key, const char* fallbackBelowHome) {
  // A missing user-dirs file leaves the text empty, so only the fallback can apply.
  std::ifstream file(ConfigHome() + "/user-dirs.dirs");
  std::ostringstream text;
  if (file) text << file.rdbuf();
  const std::string home = Home();
  std::optional<std::string> folder = UserDirFromFile(text.str(), key, home);
  // A null fallback, as DocumentsFolder passes, means an unlisted key gives empty text.
  if (!folder && fallbackBelowHome) folder = home + fallbackBelowHome;
  return folder ? FolderResult(*folder) : Text();
}

const char* MultiarchLibraryFolder() {
#if defined(__x86_64__)
  return "/usr/lib/x86_64-linux-gnu";
#elif defined(__aarch64__)
  return "/usr/lib/aarch64-linux-gnu";
#elif defined(__i386__)
  return "/usr/lib/i386-linux-gnu";
#elif defined(__arm__)
  return "/usr/lib/arm-linux-gnueabihf";
#elif defined(__riscv) && __riscv_xlen == 64
  return "/usr/lib/riscv64-linux-gnu";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "/usr/lib/powerpc64le-linux-gnu";
#elif defined(__s390x__)
  return "/usr/lib/s390x-linux-gnu";
#else
  return "/usr/lib";
#endif
}

}  // namespace

// Each line that sets `key` overrides earlier ones, and a "$HOME" value clears what was found. For
// example, with home "/h", XDG_DESKTOP_DIR="$HOME/Desktop" gives value.substr(5) = "/Desktop" and
// then "/h/Desktop".
std::optional<std::string> UserDirFromFile(std::string_view fileText, std::string_view key, std::string_view home) {
  std::optional<std::string> found;
  size_t start = 0;
  while (start < fileText.size()) {
    size_t end = fileText.find('\n', start);
    if (end == std::string_view::npos) end = fileText.size();
    std::string_view line = fileText.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The key must be followed directly by =", so a longer key that merely starts with `key` is
    // skipped.
    if (!line.starts_with(key) || line.substr(key.size()).rfind("=\"", 0) != 0) continue;
    line.remove_prefix(key.size() + 2);
    // The value: "$HOME/..." or an absolute path, in double quotes, with \" and \\ escaped.
    std::string value;
    bool closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      // A backslash takes the next character literally. A backslash as the last character is kept
      // as itself.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    // A value with no closing quote is ignored, and an earlier match stands.
    if (!closed) continue;
    if (value == "$HOME" || value == "$HOME/") {
      found.reset();
    } else if (value.starts_with("$HOME/")) {
      found = std::string(home) + value.substr(5);
    } else if (value.starts_with("/")) {
      found = value;
    }
  }
  // A folder that is the home folder itself, with or without a slash, counts as none.
  if (found && (*found == home || *found == std::string(home) + "/")) return std::nullopt;
  return found;
}

std::string ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }
std::string DataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

void ProgramFolder(Text& result, const Text&, Engine& engine) {
  result = FolderOf(engine.ProgramFile);
}

void ProgramFileName(Text& result, const Text&, Engine& engine) { result = FileNameOf(engine.ProgramFile); }

// The runtime's own folder lives under the config home and is made on first request.
void WindowsFolder(Text& result, const Text&, Engine&) { result = MadeFolderResult(ConfigHome() + "/rvkrun"); }

void SystemFolder(Text& result, const Text&, Engine&) {
  result = FolderResult(MultiarchLibraryFolder());
  // When the multiarch folder is missing, /usr/lib is used instead.
  if (result.empty()) result = FolderResult("/usr/lib");
}

void TemporaryFolder(Text& result, const Text&, Engine& engine) {
  // A packaged program finds its attachments in the temporary folder.
  if (!engine.ExtractedFilesFolder.empty()) {
    result = engine.ExtractedFilesFolder;
    return;
  }
  const std::string folder = Environment("TMPDIR");
  // TMPDIR counts only when it is absolute and names an existing folder; otherwise /tmp is used.
  result = !folder.empty() && folder.front() == '/' ? FolderResult(folder) : Text();
  if (result.empty()) result = FolderResult("/tmp");
}

void DesktopFolder(Text& result, const Text&, Engine&) { result = UserDir("XDG_DESKTOP_DIR", "/Desktop"); }

void DocumentsFolder(Text& result, const Text&, Engine&) { result = UserDir("XDG_DOCUMENTS_DIR", nullptr); }

void FavoritesFolder(Text& result, const Text&, Engine&) { result.clear(); }

void StartMenuFolder(Text& result, const Text&, Engine&) { result = MadeFolderResult(DataHome() + "/applications"); }

void ProgramsFolder(Text& result, const Text&, Engine&) { result = MadeFolderResult(DataHome() + "/applications"); }

void StartupFolder(Text& result, const Text&, Engine& engine) {
  // The result is cleared first, so a refused confirmation returns empty text.
  result.clear();
  if (!engine.ConfirmProtected(kSystemGroup)) return;
  result = MadeFolderResult(ConfigHome() + "/autostart");
}

void SendToFolder(Text& result, const Text&, Engine&) { result.clear(); }

void ProgramFilesFolder(Text& result, const Text&, Engine&) { result = FolderResult("/opt"); }

}  // namespace rvk::library::files
