// The regular-expression operations of the string library: all matches, sub-matches, replacing the first match,
// and the replacement notation.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "library/strings/patterns.h"
#include "library/strings/regex.h"

namespace rvk::library::strings {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

struct Case {
  const char16_t* text;
  const char16_t* pattern;
  const char16_t* expected;
};

TEST(StringPatternsTest, AllMatchesIgnoreCaseAndStepOverEmptyMatches) {
  const Case cases[] = {
      {u"abc123def45", u"\\d+", u"123,45"},
      {u"Apple apple APPLE", u"apple", u"Apple,apple,APPLE"},  // letter case ignored
      {u"abc", u"x", u""},
      {u"abc", u"x*", u",,,"},                                   // an empty match at every position, then the end
      {u"a1,000b", u"[\\d,]+", u"1{**}000"},                     // each match is escaped as a list item
      {u"行1\r\n行2", u"行\\d\\r\\n", u"行1{*n}"},
      {u"東京都と京都府", u"京都.", u"京都と,京都府"},
      {u"price $5", u"\\$\\d$", u"$5"},
      {u"x\u3042y", u"\\u3042", u"\u3042"},                      // ECMAScript-style escapes
      {u"ab\n", u"b$", u""},                                     // "$" is the very end only
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(AllMatches(c.text, c.pattern)), U8(c.expected)) << U8(c.text) << " / " << U8(c.pattern);
  }
}

TEST(StringPatternsTest, SubmatchesOfTheFirstMatch) {
  const Case cases[] = {
      {u"2024-05-06 と 2025-01-02", u"(\\d+)-(\\d+)-(\\d+)", u"2024,05,06"},
      {u"key=value", u"(\\w+)=(x)?(\\w*)", u"key,,value"},   // a group that took no part is empty
      {u"abc", u"b", u""},                                    // no groups
      {u"abc", u"(x)", u""},                                  // no match
      {u"ABC", u"(b)", u""},                                  // letter case counts here
      {u"a,b", u"(a,b)", u"a{**}b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(FirstSubmatches(c.text, c.pattern)), U8(c.expected)) << U8(c.text) << " / " << U8(c.pattern);
  }
}

TEST(StringPatternsTest, ReplaceTheFirstMatchWithReferences) {
  struct Replacement {
    const char16_t* text;
    const char16_t* pattern;
    const char16_t* replacement;
    const char16_t* expected;
  };
  const Replacement cases[] = {
      {u"abcABC", u"b", u"X", u"aXcABC"},                        // only the first match
      {u"ABCabc", u"b", u"X", u"AXCabc"},                        // letter case ignored
      {u"John Smith", u"(\\w+) (\\w+)", u"$2, $1", u"Smith, John"},
      {u"abc", u"b", u"[$&]", u"a[b]c"},
      {u"abc", u"b", u"[$`|$']", u"a[a|c]c"},
      {u"abc", u"b", u"$$", u"a$c"},
      {u"abc", u"b", u"$0$9$x$", u"a$0$9$x$c"},                  // no such group: written as it is
      {u"abc", u"(b)", u"$10", u"ab0c"},                         // $1 and a 0 when there is no group 10
      {u"abcdefghijk", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", u"$11$10", u"kj"},
      {u"ac", u"a(x)?c", u"[$1]", u"[]"},
      {u"abc", u"x", u"y", u"abc"},
      {u"", u"^", u"start", u"start"},
  };
  for (const Replacement& c : cases) {
    EXPECT_EQ(U8(ReplaceFirstMatch(c.text, c.pattern, c.replacement)), U8(c.expected))
        << U8(c.text) << " / " << U8(c.pattern) << " / " << U8(c.replacement);
  }
  // The same notation replaces every match when asked to.
  const auto regex = Regex::Compile(u"(\\d)", {});
  ASSERT_NE(regex, nullptr);
  EXPECT_EQ(U8(regex->Replace(u"a1b22", u"<$1>", true)), "a<1>b<2><2>");
  EXPECT_EQ(U8(Regex::Compile(u"x*", {})->Replace(u"ab", u"-", true)), "-a-b-");
}

TEST(StringPatternsTest, BadPatternsThrowWithTheirNumber) {
  for (const char16_t* pattern : {u"(", u"[a", u"a{2,1}", u"\\"}) {
    try {
      AllMatches(u"abc", pattern);
      ADD_FAILURE() << "no error for " << U8(pattern);
    } catch (const RegexError& error) {
      EXPECT_NE(error.code, 0) << U8(pattern);
      EXPECT_FALSE(error.message.empty()) << U8(pattern);
    }
    EXPECT_THROW(FirstSubmatches(u"abc", pattern), RegexError);
    EXPECT_THROW(ReplaceFirstMatch(u"abc", pattern, u"x"), RegexError);
  }
}

}  // namespace
}  // namespace rvk::library::strings
