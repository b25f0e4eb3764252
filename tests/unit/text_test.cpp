// UTF-8 conversion and program-file decoding.
#include <gtest/gtest.h>

#include "lang/text/program_text.h"
#include "lang/text/utf.h"

namespace rvk::text {
namespace {

TEST(Utf8Test, RoundTripsAndRejectsMalformedInput) {
  const std::string samples[] = {"", "abc", "こんにちは", "\xF0\x9F\x98\x80"};
  for (const auto& s : samples) {
    EXPECT_TRUE(IsValidUtf8(s));
    EXPECT_EQ(ToUtf8(FromUtf8(s)), s);
  }
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80").size(), 2u);  // a surrogate pair
  const std::string malformed[] = {"\x80", "\xC0\xAF", "\xE3\x81", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x82\xA0"};
  for (const auto& s : malformed) {
    EXPECT_FALSE(IsValidUtf8(s));
    EXPECT_NE(FromUtf8(s).find(u'\uFFFD'), Text::npos);
  }
  EXPECT_EQ(ToUtf8(Text(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(ProgramTextTest, ChoosesTheEncodingAndNormalisesLineEnds) {
  // 表示 in CP932 is 95 5C 8E A6: not valid UTF-8, so it is read as CP932.
  EXPECT_EQ(DecodeProgramBytes("\x95\x5C\x8E\xA6\r\n"), u"表示\r\n");
  EXPECT_EQ(DecodeProgramBytes("\xEF\xBB\xBF表示\n"), u"表示\r\n");
  EXPECT_EQ(DecodeProgramBytes("a\nb\r\nc\n\n"), u"a\r\nb\r\nc\r\n\r\n");
  EXPECT_EQ(DecodeProgramBytes("a\rb"), u"a\rb");  // a lone CR is not a line end
  EXPECT_EQ(DecodeProgramBytes(""), u"");
}

}  // namespace
}  // namespace rvk::text
