/*
 * Takes program-written paths apart as texts: separators, folder, name and extension. RelativePath
 * cuts both paths with Cut into resolved native segments, skips their common lead, then climbs
 * with ".." and descends, spelled with the target's separator. NativePath and AbsoluteNativePath
 * give the UTF-8 form for system calls, the latter joined to the current folder, and IsAddress
 * tells scheme addresses from paths.
 */
#include "library/files/paths.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "lang/text/utf.h"
#include "platform/path_mapping.h"

namespace rvk::library::files {

namespace {

// A path cut into its segments after the drive letter is dropped; "." and ".." resolved where the text allows.
struct Segments {
  bool absolute = false;
  bool trailingSeparator = false;
  std::vector<Text> parts;
};

Segments Cut(TextView written) {
  const Text path = platform::ToNativePath(written);
  Segments cut;
  cut.absolute = !path.empty() && path.front() == u'/';
  cut.trailingSeparator = !path.empty() && path.back() == u'/';
  size_t start = 0;
  // Running up to size() inclusive visits the piece after the last "/", so "a/b" yields "b"; the
  // empty piece after a trailing "/" is dropped below.
  while (start <= path.size()) {
    size_t end = path.find(u'/', start);
    if (end == Text::npos) end = path.size();
    Text part = path.substr(start, end - start);
    // A ".." cancels the part before it; at the root of an absolute path it is dropped, so "/../x"
    // gives [x], while "a/../../b" gives [.., b].
    if (part == u"..") {
      if (!cut.parts.empty() && cut.parts.back() != u"..") {
        cut.parts.pop_back();
      } else if (!cut.absolute) {
        cut.parts.push_back(std::move(part));  // above a relative start: kept, as nothing can resolve it
      }
    } else if (!part.empty() && part != u".") {
      cut.parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  return cut;
}

char16_t SeparatorOf(TextView path) {
  // Backslash only when the path has one and no slash: "a\b" gives "\", while "a\b/c" and "" give
  // "/".
  return path.find(u'\\') != TextView::npos && path.find(u'/') == TextView::npos ? u'\\' : u'/';
}

char16_t LowerCase(char16_t c) {
  // Fullwidth capitals sit 0x20 below their small letters just as ASCII ones do, so one addition
  // folds both.
  if ((c >= u'A' && c <= u'Z') || (c >= u'Ａ' && c <= u'Ｚ')) return static_cast<char16_t>(c + 0x20);
  return c;
}

}  // namespace

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

size_t LastSeparator(TextView path) { return path.find_last_of(u"\\/"); }

Text AddSeparator(TextView path) {
  Text result(path);
  if (result.empty() || !IsSeparator(result.back())) result += SeparatorOf(path);
  return result;
}

Text FolderOf(TextView path) {
  const size_t at = LastSeparator(path);
  return at == TextView::npos ? Text() : Text(path.substr(0, at + 1));
}

Text FileNameOf(TextView path) {
  const size_t at = LastSeparator(path);
  return Text(at == TextView::npos ? path : path.substr(at + 1));
}

Text ExtensionOf(TextView path) {
  const Text name = FileNameOf(path);
  // Searching the name alone keeps a dot in a folder from counting: "v1.2\README" has no
  // extension, "x.tar.GZ" gives "gz".
  const size_t dot = name.rfind(u'.');
  if (dot == Text::npos) return {};
  Text extension = name.substr(dot + 1);
  for (char16_t& c : extension) c = LowerCase(c);
  return extension;
}

Text RelativePath(TextView base, TextView target) {
  Segments from = Cut(base);
  const Segments to = Cut(target);
  if (from.absolute != to.absolute) return Text(target);
  // A base without a separator at its end names a file: its folder is what the target is relative to.
  if (!from.trailingSeparator && !from.parts.empty() && from.parts.back() != u"..") from.parts.pop_back();
  size_t common = 0;
  while (common < from.parts.size() && common < to.parts.size() && from.parts[common] == to.parts[common]) {
    ++common;
  }
  const char16_t separator = SeparatorOf(target);
  Text result;
  for (size_t i = common; i < from.parts.size(); ++i) {
    // Climbing out of a ".." of the base would need the folder names above the start, which no text holds.
    if (from.parts[i] == u"..") return Text(target);
    result += u"..";
    result += separator;
  }
  for (size_t i = common; i < to.parts.size(); ++i) {
    result += to.parts[i];
    // The last part gets a separator only if the target ended with one; a target naming the base
    // folder itself gives "".
    if (i + 1 < to.parts.size() || to.trailingSeparator) result += separator;
  }
  return result;
}

std::string NativePath(TextView path) { return text::ToUtf8(platform::ToNativePath(path)); }

std::string AbsoluteNativePath(TextView path) {
  std::string native = NativePath(path);
  if (!native.empty() && native.front() == '/') return native;
  std::string absolute;
  // getcwd with a null buffer allocates the text, freed here; when it fails the path is joined to
  // "/" instead.
  if (char* current = ::getcwd(nullptr, 0)) {
    absolute = current;
    std::free(current);
  }
  if (absolute.empty() || absolute.back() != '/') absolute += '/';
  if (native != ".") absolute += native;
  return absolute;
}

bool IsAddress(TextView text) {
  const size_t colon = text.find(u':');
  // A scheme needs at least two characters before the colon, so "C:\x" is a path; the first must
  // be a letter, later ones may also be digits, "+", "-" or ".".
  if (colon == TextView::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool other = i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
    if (!letter && !other) return false;
  }
  return true;
}

}  // namespace rvk::library::files
