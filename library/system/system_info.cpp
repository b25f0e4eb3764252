// What the system is: its version texts, the screen, the installed fonts, the running programs' windows, the
// clipboard's text.
#include <sys/utsname.h>

#include <fstream>
#include <string>

#include "gui/core/object_system.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/system/system_commands.h"
#include "platform/font_list.h"
#include "platform/x11_desktop.h"

namespace rvk::library::system {

using namespace engine;

namespace {

// The numbers at the start of the kernel's release ("6.1.0-18-amd64" gives 6, 1, 0).
std::vector<long> ReleaseNumbers() {
  utsname name{};
  std::vector<long> numbers;
  if (uname(&name) != 0) return numbers;
  const std::string release = name.release;
  size_t at = 0;
  while (at < release.size() && numbers.size() < 3) {
    size_t digits = at;
    while (digits < release.size() && release[digits] >= '0' && release[digits] <= '9') ++digits;
    if (digits == at) break;
    numbers.push_back(std::stol(release.substr(at, digits - at)));
    if (digits >= release.size() || release[digits] != '.') break;
    at = digits + 1;
  }
  return numbers;
}

// A value of /etc/os-release, unquoted.
std::string OsReleaseValue(const std::string& key) {
  std::ifstream file("/etc/os-release");
  if (!file) file.open("/usr/lib/os-release");
  std::string line;
  while (std::getline(file, line)) {
    if (!line.starts_with(key + "=")) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

platform::X11Desktop* Desktop(Engine& engine, TextView need) {
  Text reason;
  platform::X11Desktop* desktop = platform::X11Desktop::Open(reason);
  if (!desktop) {
    const Text message = Text(need) + u"：" + reason;
    FailureScope failure(engine, message);
    engine.ReportError(999, kWarningIcon, message);
  }
  return desktop;
}

}  // namespace

void WindowsVersion(Text& result, const Text&, Engine&) {
  const std::vector<long> numbers = ReleaseNumbers();
  if (numbers.size() < 2) return;
  result = NumberText(static_cast<double>(numbers[0])) + u"." + NumberText(static_cast<double>(numbers[1]));
}

void WindowsBuildNumber(Text& result, const Text&, Engine&) {
  const std::vector<long> numbers = ReleaseNumbers();
  result = NumberText(static_cast<double>(numbers.size() >= 3 ? (numbers[2] & 0xFFFF) : 0));
}

void WindowsKind(Text& result, const Text&, Engine&) {
  // The shape of the Windows forms ("Windows XP"): the system's kind, then the distribution and its version.
  std::string name = OsReleaseValue("NAME");
  if (const size_t blank = name.find(' '); blank != std::string::npos) name.resize(blank);
  std::string kind = "Linux";
  if (!name.empty() && name != "Linux") kind += " " + name;
  if (const std::string version = OsReleaseValue("VERSION_ID"); !version.empty()) kind += " " + version;
  result = text::FromUtf8(kind);
}

void ScreenWidth(Text& result, const Text&, Engine& engine) {
  if (platform::X11Desktop* desktop = Desktop(engine, u"画面の幅")) {
    int width = 0, height = 0;
    desktop->ScreenSize(width, height);
    result = NumberText(width);
  }
}

void ScreenHeight(Text& result, const Text&, Engine& engine) {
  if (platform::X11Desktop* desktop = Desktop(engine, u"画面の高さ")) {
    int width = 0, height = 0;
    desktop->ScreenSize(width, height);
    result = NumberText(height);
  }
}

void RunningProgramList(Text& result, const Text&, Engine& engine) {
  platform::X11Desktop* desktop = Desktop(engine, u"起動中プログラム一覧");
  if (!desktop) return;
  std::vector<Text> titles;
  for (const platform::DesktopWindow& window : desktop->TopLevelWindows()) titles.push_back(EscapeItem(window.title));
  for (size_t i = 0; i < titles.size(); ++i) {
    if (i) result += u',';
    result += titles[i];
  }
}

void FontList(Text& result, const Text&, Engine& engine) {
  Text reason;
  const std::optional<std::vector<Text>> families = platform::InstalledFontFamilies(reason);
  if (!families) {
    FailureScope failure(engine, reason);
    engine.ReportError(999, kWarningIcon, reason);
    return;
  }
  for (const Text& family : *families) {
    // Names starting with "@" are the vertical-writing faces of the language's home system.
    if (family.empty() || family.front() == u'@') continue;
    if (!result.empty()) result += u',';
    result += family;
  }
}

void Paste(Text& result, const Text&, Engine& engine) { result = engine.Objects().PasteFromClipboard(); }

}  // namespace rvk::library::system
