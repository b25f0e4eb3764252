/*
 * Turns raw archive entry names into UTF-8 path parts and checks where links point. Names that are
 * not valid UTF-8 are decoded with the system encoding. EntryPathParts builds on that decoding: it
 * unifies separators, drops a drive prefix and any empty or "." parts, and refuses "..".
 * LinkStaysInside walks a link target from the link's own folder.
 */
#include "library/archives/entry_names.h"

#include "lang/text/utf.h"
#include "library/encodings/encoding.h"

namespace rvk::library::archives {

std::string DecodedEntryName(std::string_view rawName) {
  if (text::IsValidUtf8(rawName)) return std::string(rawName);
  return text::ToUtf8(encodings::DecodeBytes(rawName, encodings::Encoding::kSystem));
}

std::optional<std::vector<std::string>> EntryPathParts(std::string_view rawName) {
  std::string name = DecodedEntryName(rawName);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // Only an ASCII letter followed by ':' counts as a drive, so "C:/x" becomes "/x", whose empty
  // first part is then skipped.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name.erase(0, 2);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The '<=' also reads the part after the last '/'; an empty name yields one empty part and so no
  // parts.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // A ".." anywhere refuses the whole name, even "a/../b".
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool LinkStaysInside(const std::vector<std::string>& linkParts, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  // The link's own name is not a folder, so for link "a/b/l" the depth is 2. Target "../../x" goes
  // 1, 0, then 1 and stays inside; "../../../x" fails at the third "..". The target is split on
  // '/' only.
  size_t depth = linkParts.empty() ? 0 : linkParts.size() - 1;
  size_t start = 0;
  while (start <= target.size()) {
    size_t end = target.find('/', start);
    if (end == std::string_view::npos) end = target.size();
    const std::string_view part = target.substr(start, end - start);
    if (part == "..") {
      if (depth == 0) return false;
      --depth;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace rvk::library::archives
