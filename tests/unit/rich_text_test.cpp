// Our rich text reader and writer: round trips of every look the extended text box keeps, the CP932 escapes, and
// text that is cut short or not rich text at all.
#include <gtest/gtest.h>

#include "gui/core/rich_text.h"
#include "lang/text/utf.h"

namespace rvk::gui {
namespace {

// Converts to UTF-8 so that failure messages print the Japanese text readably rather than as raw
// UTF-16 units.
std::string U8(TextView text) { return text::ToUtf8(text); }

// Builds a run whose only set field is its text, so every look starts at the run's defaults and
// each case changes just what it tests.
RichRun TextRun(TextView text) {
  RichRun run;
  run.text = Text(text);
  return run;
}

// Compares field by field rather than as whole objects, with SameLook judging the run formatting
// and each check tagged by paragraph index or run text. An ASSERT here leaves only this helper, so
// the caller's loop goes on to the next case.
void ExpectSame(const RichDocument& a, const RichDocument& b) {
  ASSERT_EQ(a.paragraphs.size(), b.paragraphs.size());
  for (size_t p = 0; p < a.paragraphs.size(); ++p) {
    const RichParagraph& x = a.paragraphs[p];
    const RichParagraph& y = b.paragraphs[p];
    EXPECT_EQ(x.alignment, y.alignment) << p;
    EXPECT_EQ(x.leftIndent, y.leftIndent) << p;
    EXPECT_EQ(x.rightIndent, y.rightIndent) << p;
    EXPECT_EQ(x.firstIndent, y.firstIndent) << p;
    ASSERT_EQ(x.runs.size(), y.runs.size()) << p;
    for (size_t r = 0; r < x.runs.size(); ++r) {
      EXPECT_EQ(U8(x.runs[r].text), U8(y.runs[r].text));
      EXPECT_TRUE(x.runs[r].SameLook(y.runs[r])) << U8(x.runs[r].text);
    }
  }
}

// Each document must read back equal to itself and then write back to the same RTF. The cases
// cover plain text, every run look and paragraph setting, and characters RTF has to escape.
TEST(RichText, DocumentsReadBackAsWritten) {
  std::vector<RichDocument> cases;
  {
    RichDocument plain;
    plain.paragraphs.push_back({0, 0, 0, 0, {TextRun(u"hello")}});
    cases.push_back(plain);
  }
  {
    RichDocument looks;
    RichRun bold = TextRun(u"太字"), italic = TextRun(u"斜体"), under = TextRun(u"下線"), struck = TextRun(u"取消");
    bold.bold = true;
    italic.italic = true;
    under.underline = true;
    struck.strikeOut = true;
    RichRun red = TextRun(u"赤い字");
    red.hasColour = true;
    red.colour = MakeColour(255, 0, 0);
    RichRun font = TextRun(u"ゴシック 14");
    font.font = u"ＭＳ ゴシック";
    font.size = 14;
    RichRun half = TextRun(u"half");
    // A fractional size: RTF's \fs counts half points, so 10.5 is the whole number 21 there.
    half.size = 10.5;
    RichRun locked = TextRun(u"lock");
    locked.protect = true;
    looks.paragraphs.push_back({0, 0, 0, 0, {bold, italic, under, struck}});
    looks.paragraphs.push_back({2, 0, 0, 0, {red, font}});
    // Non-zero alignment and indents, one of them negative, so every paragraph field is carried
    // through the round trip.
    looks.paragraphs.push_back({1, 720, 360, -180, {half, locked}});
    cases.push_back(looks);
  }
  {
    RichDocument specials;
    // Braces, backslash and tab are RTF syntax and must come back as literal text.
    specials.paragraphs.push_back({0, 0, 0, 0, {TextRun(u"{braces} and \\ back\tslash")}});
    specials.paragraphs.push_back({0, 0, 0, 0, {}});  // an empty line in the middle
    specials.paragraphs.push_back({0, 0, 0, 0, {TextRun(u"①㈱ ｶﾅ 漢字 €")}});
    specials.paragraphs.push_back({0, 0, 0, 0, {}});  // and a last empty line
    cases.push_back(specials);
  }
  for (const RichDocument& document : cases) {
    const Text rtf = WriteRtf(document);
    ExpectSame(ReadRtf(rtf), document);
    // Writing is stable: what was read writes the same text again.
    EXPECT_EQ(U8(WriteRtf(ReadRtf(rtf))), U8(rtf));
  }
}

TEST(RichText, NonAsciiIsWrittenAsCodePageEscapes) {
  RichDocument document;
  document.paragraphs.push_back({0, 0, 0, 0, {TextRun(u"あ")}});
  const Text rtf = WriteRtf(document);
  EXPECT_NE(rtf.find(u"\\'82\\'a0"), Text::npos) << U8(rtf);
  EXPECT_NE(rtf.find(u"\\ansicpg932"), Text::npos);
}

TEST(RichText, ForeignAndBrokenInputKeepsTheText) {
  struct Case {
    TextView rtf;
    TextView plain;
  } const cases[] = {
      {u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Hello\\par World}", u"Hello\r\nWorld"},
      {u"{\\rtf1 \\'82\\'a0\\'82\\'a2}", u"あい"},
      {u"{\\rtf1 A\\u12354?B}", u"AあB"},
      {u"{\\rtf1 {\\*\\generator x;}{\\info{\\title t}}text}", u"text"},
      {u"{\\rtf1 cut {\\b short", u"cut short"},
      {u"{\\rtf1 壊れた {\\b 文", u"壊れた 文"},
      {u"{\\rtf1 \\unknownword12 kept\\'zz}", u"kept"},
      {u"not rich\r\ntext", u"not rich\r\ntext"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(PlainText(ReadRtf(c.rtf))), U8(c.plain)) << U8(c.rtf);
}

// One hundred thousand nested groups are dropped, text and all, instead of being followed to the
// bottom; fifty levels are within the bound and keep their text.
TEST(RichText, DeepNestingIsBounded) {
  Text deep(100000, u'{');
  deep = u"{\\rtf1 " + deep + u"x" + Text(100000, u'}') + u"}";
  EXPECT_EQ(U8(PlainText(ReadRtf(deep))), "");
  Text fine = u"{\\rtf1 " + Text(50, u'{') + u"y" + Text(50, u'}') + u"}";
  EXPECT_EQ(U8(PlainText(ReadRtf(fine))), "y");
}

// \cf1 picks the second colour-table entry, since the table opens with an empty one, and \cf0
// picks that empty entry, which leaves the run with no colour. \fcharset128 on \f1 governs how its
// escaped name bytes are read.
TEST(RichText, ColoursAndFontsComeFromTheirTables) {
  const RichDocument document = ReadRtf(
      u"{\\rtf1{\\fonttbl{\\f0 A;}{\\f1\\fcharset128 \\'82\\'6c\\'82\\'72 明朝;}}{\\colortbl ;\\red0\\green128\\blue255;}"
      u"\\f1\\cf1 x\\cf0 y}");
  ASSERT_EQ(document.paragraphs.size(), 1u);
  ASSERT_EQ(document.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(U8(document.paragraphs[0].runs[0].font), "ＭＳ 明朝");
  EXPECT_TRUE(document.paragraphs[0].runs[0].hasColour);
  EXPECT_EQ(document.paragraphs[0].runs[0].colour, MakeColour(0, 128, 255));
  EXPECT_FALSE(document.paragraphs[0].runs[1].hasColour);
}

}  // namespace
}  // namespace rvk::gui
