#include "library/system/application_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "lang/text/utf.h"

namespace rvk::library::system {

namespace {

struct Application {
  const char* name;  // lower case, with ".exe"
  std::vector<const char*> candidates;
  const char16_t* missing;
};

const Application kApplications[] = {
    {"notepad.exe", {"gnome-text-editor", "gedit", "mousepad", "kwrite", "kate", "pluma", "xed", "featherpad",
                     "leafpad", "geany"},
     u"テキストエディタ（メモ帳に当たるプログラム）がインストールされていません。"},
    {"calc.exe", {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"},
     u"電卓のプログラムがインストールされていません。"},
    {"explorer.exe", {"xdg-open"}, u"フォルダを開くプログラム（xdg-open）がありません。"},
    {"pbrush.exe", {"kolourpaint", "pinta", "mtpaint", "gimp"}, u"ペイントのプログラムがインストールされていません。"},
    {"cdplayer.exe", {}, u"このシステムにはCDプレーヤーのプログラムがありません。"},
    {"defrag.exe", {}, u"このシステムにはデフラグがありません（Linuxのファイルシステムには不要です）。"},
    {"scandskw.exe", {}, u"このシステムにはスキャンディスクがありません（ディスクの検査は管理者がfsckで行います）。"},
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return text;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The value `name` has in "name=command;name=command".
std::optional<std::string> OverrideFor(std::string_view text, const std::string& name) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    const size_t equals = entry.find('=');
    if (equals != std::string_view::npos && Lower(std::string(entry.substr(0, equals))) == name) {
      return std::string(entry.substr(equals + 1));
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

ApplicationChoice ChooseApplication(TextView program, std::string_view override) {
  std::string name = Lower(text::ToUtf8(program));
  if (name.find('.') == std::string::npos) name += ".exe";
  ApplicationChoice choice;
  for (const Application& application : kApplications) {
    if (name != application.name) continue;
    choice.known = true;
    if (const std::optional<std::string> chosen = OverrideFor(override, name)) {
      if (!chosen->empty()) choice.command.push_back(*chosen);
    } else {
      for (const char* candidate : application.candidates) {
        if (const std::optional<std::string> found = FindOnPath(candidate)) {
          choice.command.push_back(*found);
          break;
        }
      }
    }
    if (choice.command.empty()) choice.missingReason = application.missing;
    return choice;
  }
  return choice;
}

}  // namespace rvk::library::system
