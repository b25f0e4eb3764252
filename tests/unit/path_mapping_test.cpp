// Paths written the language's way, as this system names them.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "platform/path_mapping.h"

namespace rvk::platform {
namespace {

TEST(PathMappingTest, BackslashesAndDriveLetters) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"C:\\data\\a.txt", u"/data/a.txt"},
      {u"d:/data/", u"/data/"},
      {u"C:\\", u"/"},
      {u"C:", u"."},           // the current folder of that drive
      {u"C:sub\\a.txt", u"sub/a.txt"},
      {u"\\tmp", u"/tmp"},
      {u"sub\\dir\\", u"sub/dir/"},
      {u"/home/someone", u"/home/someone"},
      {u"..\\up", u"../up"},
      {u"\\\\server\\share", u"//server/share"},
      {u"日本語\\ファイル.txt", u"日本語/ファイル.txt"},
      {u"1:\\x", u"1:/x"},     // only a letter names a drive
      {u"", u""},
  };
  for (const auto& [written, native] : cases) {
    EXPECT_EQ(ToNativePath(written), native) << text::ToUtf8(written);
  }
}

}  // namespace
}  // namespace rvk::platform
