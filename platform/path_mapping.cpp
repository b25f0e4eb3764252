/*
 * Maps a path as a program writes it to a native one: a leading drive letter is dropped and each
 * backslash becomes a slash.
 */
#include "platform/path_mapping.h"

namespace rvk::platform {

namespace {

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

Text ToNativePath(TextView path) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == u':') {
    path.remove_prefix(2);
    if (path.empty()) return u".";
  }
  Text native(path);
  for (char16_t& c : native) {
    if (c == u'\\') c = u'/';
  }
  return native;
}

}  // namespace rvk::platform
