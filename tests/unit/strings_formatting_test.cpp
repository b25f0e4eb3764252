// 書式 patterns for numbers, dates and texts; percent and currency forms; reading dates and serial numbers.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "library/strings/formatting.h"

namespace rvk::library::strings {
namespace {

std::string U8(TextView t) { return text::ToUtf8(t); }

struct Case {
  const char16_t* value;
  const char16_t* pattern;
  const char16_t* expected;
};

void Check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(U8(FormatWithPattern(c->value, c->pattern)), U8(c->expected)) << U8(c->value) << " with "
                                                                             << U8(c->pattern);
  }
}

TEST(StringFormattingTest, NumberPatterns) {
  const Case cases[] = {
      {u"1234567.891", u"#,##0.00", u"1,234,567.89"},
      {u"5", u"000", u"005"},
      {u"1234", u"00", u"1234"},              // digits beyond the placeholders are kept
      {u"0", u"#", u""},
      {u"0", u"0", u"0"},
      {u"0.5", u"#.##", u".5"},
      {u"1.5", u"0.0#", u"1.5"},
      {u"1.25", u"0.0#", u"1.25"},
      {u"2.5", u"0", u"3"},                   // halves away from zero
      {u"-2.5", u"0", u"-3"},
      {u"2.675", u"0.00", u"2.68"},           // decimal, not binary, rounding
      {u"0.999", u"0.00", u"1.00"},
      {u"-0.001", u"0.00", u"0.00"},          // no sign on a value that rounds to zero
      {u"12.5", u".00", u"12.50"},
      {u"0.125", u"0.0%", u"12.5%"},
      {u"1234567", u"#,##0,", u"1,235"},      // a comma before the point scales by 1000
      {u"1234567", u"0,,.0", u"1.2"},
      {u"1234567", u"000-0000", u"123-4567"},
      {u"12345", u"0.00E+00", u"1.23E+04"},
      {u"0.00012", u"0.0E-0", u"1.2E-4"},
      {u"9.999", u"0.00E+00", u"1.00E+01"},
      {u"-5", u"0;(0)", u"(5)"},
      {u"0", u"0;(0);ゼロ", u"ゼロ"},
      {u"-1", u"正;負;ゼロ", u"負"},
      {u"3", u"正;負;ゼロ", u"正"},
      {u"42", u"\"No.\"000", u"No.042"},
      {u"42", u"\\#0", u"#42"},
      {u"1,000", u"0.0", u"1000.0"},          // numeric text with group commas
      {u"1E+20", u"#,##0", u"100,000,000,000,000,000,000"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFormattingTest, DatePatterns) {
  const Case cases[] = {
      {u"2024/05/06 13:04:09", u"yyyy年m月d日", u"2024年5月6日"},
      {u"2024/05/06 13:04:09", u"yy/mm/dd hh:nn:ss", u"24/05/06 13:04:09"},
      {u"2024/05/06 13:04:09", u"h:mm", u"13:04"},          // minutes after an hour
      {u"2024/05/06 13:04:09", u"mm:ss", u"04:09"},         // minutes before seconds
      {u"2024/05/06 13:04:09", u"h AM/PM", u"1 PM"},
      {u"2024/05/06 00:30:00", u"hh:nn am/pm", u"12:30 am"},
      {u"2024/05/06 13:04:09", u"AMPMh時", u"午後1時"},
      {u"2024/05/06", u"aaa aaaa ddd", u"月 月曜日 月"},
      {u"2024/05/06", u"w ww q y", u"2 19 2 127"},
      {u"2024/05/06", u"ggge年", u"令和6年"},
      {u"1989/01/07", u"gge", u"昭64"},
      {u"1989/01/08", u"gee", u"H01"},
      {u"2024-5-6", u"ddddd", u"2024/05/06"},
      {u"2024年5月6日", u"dddddd", u"2024年5月6日"},
      {u"２０２４／０５／０６", u"yyyymmdd", u"20240506"},  // full-width dates read too
      {u"12:34", u"hh時nn分", u"12時34分"},
      {u"12時34分56秒", u"hh:nn:ss", u"12:34:56"},
      {u"45000", u"yyyy/mm/dd", u"2023/03/15"},              // a number is a date serial
      {u"45000.75", u"c", u"2023/03/15 18:00:00"},
      {u"2024/02/30", u"yyyy", u"2024/02/30"},               // no such day: the value as it is
      {u"abc", u"yyyy", u"abc"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFormattingTest, TextAndNamedPatterns) {
  const Case cases[] = {
      {u"abc", u"@@@@@", u"  abc"},
      {u"abc", u"!@@@@@", u"abc  "},
      {u"abc", u"&&&&&", u"abc"},
      {u"abcdef", u"@@-@@", u"abcd-ef"},      // extra characters join the first placeholder
      {u"abc", u">@@@", u"ABC"},
      {u"ABC", u"<&&&", u"abc"},
      {u"1234.5", u"Standard", u"1,234.50"},
      {u"1234.5", u"fixed", u"1234.50"},
      {u"0.5", u"Percent", u"50.00%"},
      {u"1234.5", u"Currency", u"¥1,235"},
      {u"0", u"Yes/No", u"No"},
      {u"2024/05/06", u"Short Date", u"2024/05/06"},
      {u"2024/05/06", u"Long Date", u"2024年5月6日"},
      {u"abc", u"", u"abc"},                  // no pattern: the value as it is
      {u"007", u"", u"007"},
      {u"abc", u"0.00", u"abc"},              // a text is no number
      {u"", u"0", u""},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFormattingTest, PercentAndCurrency) {
  EXPECT_EQ(U8(PercentText(0.1234)), "12.34%");
  EXPECT_EQ(U8(PercentText(-0.5)), "-50.00%");
  EXPECT_EQ(U8(PercentText(123.456)), "12,345.60%");
  EXPECT_EQ(U8(PercentText(0)), "0.00%");
  EXPECT_EQ(U8(CurrencyText(1234.5)), "¥1,235");
  EXPECT_EQ(U8(CurrencyText(-1234.5)), "-¥1,235");
  EXPECT_EQ(U8(CurrencyText(0.4)), "¥0");
}

TEST(StringFormattingTest, ReadingDatesAndSerials) {
  const auto date = ParseDateTime(u" 2024/5/6　7:08 ");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2024);
  EXPECT_EQ(date->month, 5);
  EXPECT_EQ(date->day, 6);
  EXPECT_EQ(date->hour, 7);
  EXPECT_EQ(date->minute, 8);
  EXPECT_EQ(ParseDateTime(u"29/1/2")->year, 2029);
  EXPECT_EQ(ParseDateTime(u"30/1/2")->year, 1930);
  for (const char16_t* bad : {u"", u"2024/13/01", u"2024/02/29x", u"25:00", u"12:60", u"2023/02/29", u"1/2"}) {
    EXPECT_FALSE(ParseDateTime(bad).has_value()) << U8(bad);
  }
  EXPECT_TRUE(ParseDateTime(u"2024/02/29").has_value());

  const auto epoch = DateTimeFromSerial(0);
  EXPECT_EQ(epoch->year * 10000 + epoch->month * 100 + epoch->day, 18991230);
  const auto late = DateTimeFromSerial(1.999999999);  // rounds up to midnight of the next day
  EXPECT_EQ(late->day, 1);
  EXPECT_EQ(late->hour, 0);
  const auto before = DateTimeFromSerial(-1.25);  // the fraction is the time, also before the epoch
  EXPECT_EQ(before->day, 29);
  EXPECT_EQ(before->hour, 6);
  EXPECT_FALSE(DateTimeFromSerial(1e300).has_value());
}

}  // namespace
}  // namespace rvk::library::strings
