// ドライブ一覧 and ドライブ検索.
#include "library/files/drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "lang/engine/lists.h"
#include "lang/text/utf.h"
#include "library/files/file_commands.h"

namespace rvk::library::files {

namespace {

// Mount points are written with "\040" for a blank and the like.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Folders that hold the system's own workings rather than a user's files.
bool IsSystemMount(const std::string& point) {
  for (const char* inner : {"/boot", "/proc", "/sys", "/dev", "/run/credentials", "/snap", "/var/lib"}) {
    const std::string prefix = inner;
    if (point == prefix || point.starts_with(prefix + "/")) return true;
  }
  return false;
}

}  // namespace

std::vector<Text> DriveRootsFromMounts(std::string_view mounts) {
  std::vector<Text> roots{u"/"};
  std::istringstream lines{std::string(mounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, point;
    if (!(fields >> source >> point)) continue;
    point = Unescaped(point);
    if (!source.starts_with("/dev/") || point == "/" || IsSystemMount(point)) continue;
    Text root = text::FromUtf8(point);
    if (root.back() != u'/') root += u'/';
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(std::move(root));
  }
  return roots;
}

std::vector<Text> DriveRoots() {
  std::ifstream file("/proc/self/mounts");
  std::ostringstream text;
  text << file.rdbuf();
  std::vector<Text> roots = DriveRootsFromMounts(text.str());
  // Containers mount single files (their hosts and resolver files) from a disk too: those are no drives.
  std::erase_if(roots, [](const Text& root) {
    struct stat info {};
    return ::stat(text::ToUtf8(root).c_str(), &info) != 0 || !S_ISDIR(info.st_mode);
  });
  return roots;
}

void DriveList(Text& result, const Text&, engine::Engine&) {
  const std::vector<Text> roots = DriveRoots();
  result = engine::ItemsToList(roots, u",");
}

void FindDrive(Text& result, const Text& argument, engine::Engine& engine) {
  const double n = std::nearbyint(engine.EvaluateNumber(argument));
  // A 16-bit number, as the argument is one.
  if (n < -32768 || n > 32767) throw engine::RuntimeFailure{u"drive number out of range", true};
  const std::vector<Text> roots = DriveRoots();
  result = n >= 0 && n < static_cast<double>(roots.size()) ? roots[static_cast<size_t>(n)] : Text();
}

}  // namespace rvk::library::files
