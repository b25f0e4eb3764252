/*
 * Reads disk-drive properties: DrivePropertyName turns a vocabulary word or an own name into the
 * canonical own name, and DrivePropertyValue answers for that name. A letter's root "X:\" goes
 * through the path mapping to a native folder. statvfs on that folder gives readiness and sizes,
 * and FindMount over /proc/self/mounts gives the file system, the drive type and the label.
 * Nothing is cached, so each call measures and reads the mounts again.
 */
#include "library/files/drive_object.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "platform/path_mapping.h"

namespace rvk::library::files {

namespace {

struct Word {
  TextView word;
  TextView ownName;
};
// Several words can share one own name; the lookup wants an exact match and takes the first hit.
constexpr Word kVocabulary[] = {
    {u"合計サイズ", u"TotalSize"}, {u"合計容量", u"TotalSize"},   {u"ボリュームラベル", u"VolumeName"},
    {u"空き容量", u"FreeSpace"},   {u"空き領域", u"FreeSpace"},   {u"種類", u"DriveType"},
    {u"状態", u"IsReady"},         {u"ファイルシステム", u"FileSystem"}, {u"ドライブ名", u"DriveLetter"},
};
constexpr TextView kOwnNames[] = {u"TotalSize",  u"FreeSpace",   u"AvailableSpace", u"VolumeName", u"DriveType",
                                  u"IsReady",    u"FileSystem",  u"DriveLetter",    u"Path",       u"ShareName"};

// Only ASCII A–Z fold to lower case, so "totalsize" matches "TotalSize"; every other character
// must match exactly.
bool SameLetters(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Turns a backslash and three octal digits into one byte: "\040" gives 0*64+4*8+0 = 32, a blank. A
// first digit of 0–3 keeps the value within 255.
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

std::string ReadMounts() {
  std::ifstream file("/proc/self/mounts");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The drive type numbers of the home system: 2 fixed, 3 network, 4 optical disc, 5 RAM disk.
int DriveTypeOf(const std::string& fileSystem) {
  // Only these exact type names count as network; every unlisted type falls through to fixed (2).
  for (const char* network : {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"}) {
    if (fileSystem == network) return 3;
  }
  if (fileSystem == "iso9660" || fileSystem == "udf") return 4;
  if (fileSystem == "tmpfs" || fileSystem == "ramfs") return 5;
  return 2;
}

// A label the system knows for the device: a link in /dev/disk/by-label that leads to it.
Text LabelOf(const std::string& device) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(device, error);
  if (error) return {};
  // If /dev/disk/by-label cannot be opened, the iteration is empty and the label is "".
  for (const auto& entry : std::filesystem::directory_iterator("/dev/disk/by-label", error)) {
    std::error_code linkError;
    if (std::filesystem::canonical(entry.path(), linkError) == target && !linkError) {
      return text::FromUtf8(Unescaped(entry.path().filename().string()));
    }
  }
  return {};
}

}  // namespace

std::optional<TextView> DrivePropertyName(TextView property) {
  for (const Word& word : kVocabulary) {
    if (word.word == property) return word.ownName;
  }
  for (TextView own : kOwnNames) {
    if (SameLetters(own, property)) return own;
  }
  return std::nullopt;
}

// The longest held mount point wins. For "/home/a" with "/" and "/home", "/home" (5) beats "/"
// (1). "/homework" is not held by "/home", since the next character must be '/'.
MountOf FindMount(std::string_view mounts, std::string_view folder) {
  MountOf found;
  size_t longest = 0;
  std::istringstream lines{std::string(mounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, point, type;
    // Lines with fewer than three fields are skipped.
    if (!(fields >> source >> point >> type)) continue;
    point = Unescaped(point);
    const bool holds = point == "/" || folder == point ||
                       (folder.starts_with(point) && folder.size() > point.size() && folder[point.size()] == '/');
    // A later mount on the same point hides the earlier one.
    if (holds && point.size() >= longest) {
      longest = point.size();
      found = {type, source};
    }
  }
  return found;
}

Text DrivePropertyValue(char16_t letter, TextView ownName) {
  const Text root = Text(1, letter) + u":\\";
  if (ownName == u"DriveLetter") return Text(1, letter);
  if (ownName == u"Path") return Text(1, letter) + u":";
  if (ownName == u"ShareName") return {};
  const std::string folder = text::ToUtf8(platform::ToNativePath(root));
  struct statvfs sizes {};
  // A failed statvfs means not ready; every later property then reads "".
  const bool ready = ::statvfs(folder.c_str(), &sizes) == 0;
  if (ownName == u"IsReady") return ready ? u"1" : u"0";
  if (!ready) return {};
  // The fragment size counts, or the block size when it is 0: 1000 blocks of 4096 give 4096000.
  const double unit = static_cast<double>(sizes.f_frsize != 0 ? sizes.f_frsize : sizes.f_bsize);
  if (ownName == u"TotalSize") return engine::NumberText(static_cast<double>(sizes.f_blocks) * unit);
  if (ownName == u"FreeSpace" || ownName == u"AvailableSpace") {
    // Both names report f_bavail, the blocks left for unprivileged use.
    return engine::NumberText(static_cast<double>(sizes.f_bavail) * unit);
  }
  // The mounts are read only for the properties below; an unknown name also gets here and ends as
  // "".
  const MountOf mount = FindMount(ReadMounts(), folder);
  if (ownName == u"FileSystem") return text::FromUtf8(mount.type);
  if (ownName == u"DriveType") return engine::NumberText(DriveTypeOf(mount.type));
  // Only mounts from a /dev/ device are looked up for a label.
  if (ownName == u"VolumeName") return mount.source.starts_with("/dev/") ? LabelOf(mount.source) : Text();
  return {};
}

}  // namespace rvk::library::files
