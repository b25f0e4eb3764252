// The regular-expression wrapper: positions and groups in UTF-16 text, options, and failures.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "library/strings/regex.h"

namespace rvk::library {
namespace {

std::shared_ptr<const Regex> Compiled(TextView pattern, RegexOptions options = {}) {
  auto regex = Regex::Compile(pattern, options);
  EXPECT_NE(regex, nullptr) << text::ToUtf8(pattern);
  return regex;
}

TEST(RegexTest, TestsWithAndWithoutCase) {
  struct Case {
    const char16_t* pattern;
    const char16_t* subject;
    bool ignoreCase;
    bool expected;
  };
  const Case cases[] = {
      {u"b", u"abc", false, true},
      {u"^b", u"abc", false, false},
      {u"B", u"abc", false, false},
      {u"B", u"abc", true, true},
      {u"ａｂｃ", u"ＡＢＣ", true, true},      // full-width letters fold too
      {u"^日本.$", u"日本語", false, true},   // one character is one match unit
      {u"^.$", u"𠮷", false, true},           // a surrogate pair is one character
      {u"\\d", u"１", false, false},           // digits are ASCII digits
      {u"", u"", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compiled(c.pattern, {.ignoreCase = c.ignoreCase})->Test(c.subject), c.expected)
        << text::ToUtf8(c.pattern) << " / " << text::ToUtf8(c.subject);
  }
}

TEST(RegexTest, MatchPositionsAndGroups) {
  const auto regex = Compiled(u"(\\d+)-(x)?(\\d+)");
  ASSERT_EQ(regex->GroupCount(), 3u);
  const auto match = regex->Find(u"番号：12-345です");
  ASSERT_TRUE(match);
  EXPECT_EQ(match->position, 3u);
  EXPECT_EQ(match->length, 6u);
  ASSERT_EQ(match->groups.size(), 3u);
  EXPECT_EQ(match->groups[0].position, 3u);
  EXPECT_EQ(match->groups[0].length, 2u);
  EXPECT_FALSE(match->groups[1].matched());
  EXPECT_EQ(match->groups[2].position, 6u);
  EXPECT_EQ(match->groups[2].length, 3u);

  const auto later = regex->Find(u"番号：12-345です", 4);  // a later start finds a later match
  ASSERT_TRUE(later);
  EXPECT_EQ(later->position, 4u);
  EXPECT_FALSE(regex->Find(u"12-3", 5).has_value());               // a start past the end finds nothing
}

TEST(RegexTest, FindAllStepsOverEmptyMatchesByWholeCharacters) {
  const auto words = Compiled(u"[a-z]+")->FindAll(u"ab cd  e");
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[1].position, 3u);
  EXPECT_EQ(words[2].position, 7u);

  const auto empty = Compiled(u"x*")->FindAll(u"a𠮷x");
  // At 0, at the surrogate pair (never between its halves), "x" at 3, and at the end.
  std::vector<std::pair<size_t, size_t>> found;
  for (const auto& m : empty) found.emplace_back(m.position, m.length);
  EXPECT_EQ(found, (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 0}, {3, 1}, {4, 0}}));
}

TEST(RegexTest, OptionsAndFailures) {
  EXPECT_TRUE(Compiled(u"^b$", {.multiline = true})->Test(u"a\r\nb"));
  EXPECT_FALSE(Compiled(u"^b$")->Test(u"a\r\nb"));

  RegexError error;
  EXPECT_EQ(Regex::Compile(u"(unclosed", {}, &error), nullptr);
  EXPECT_NE(error.code, 0);
  EXPECT_FALSE(error.message.empty());
  EXPECT_EQ(Regex::CompileCached(u"[", {}, &error), nullptr);

  // The cache hands back the compiled pattern for the same text and options only.
  const auto first = Regex::CompileCached(u"a+", {.ignoreCase = true});
  EXPECT_EQ(Regex::CompileCached(u"a+", {.ignoreCase = true}), first);
  EXPECT_NE(Regex::CompileCached(u"a+", {}), first);

  // A lone surrogate in the subject is no error.
  const Text broken{u'a', static_cast<char16_t>(0xD800), u'b'};
  EXPECT_TRUE(Compiled(u"b")->Test(broken));
}

}  // namespace
}  // namespace rvk::library
