// CSV files as tables: quoted commas, doubled quotes and line breaks inside fields, and tables that read back
// unchanged after the runtime writes them.
#include <gtest/gtest.h>

#include "lang/text/utf.h"
#include "library/files/csv.h"

namespace rvk::library::files {
namespace {

struct Case {
  const char16_t* from;
  const char16_t* to;
};

TEST(CsvTest, ReadsRecordsIntoEscapedItems) {
  const Case cases[] = {
      {u"a,\"b,c\",d", u"a,b{**}c,d"},                             // a quoted comma stays inside its item
      {u"\"He said \"\"hi\"\"\",x", u"He said \"hi\",x"},           // doubled quotes are one quote
      {u"\"two\r\nlines\",z\r\nnext", u"two{*n}lines,z\r\nnext"},   // a line break inside quotes
      {u"a,b\nc,d\n", u"a,b\r\nc,d\r\n"},                           // LF alone ends a record too
      {u"a,b\rc", u"a,b\r\nc"},                                     // and CR alone
      {u"\"lf\ninside\"", u"lf\ninside"},                           // inside quotes it is kept as written
      {u",\"\",", u",,"},                                           // empty fields, quoted or not
      {u"あ、い,１，２", u"あ{//}い,１{*/}２"},                     // the other list separators stay inside
      {u"a,b\r\n\r\nc", u"a,b\r\n\r\nc"},                           // an empty record is an empty line
      {u"\"x\"tail,\"never closed", u"xtail,never closed"},        // lenient with broken quoting
      {u"say \"no\",1", u"say \"no\",1"},                           // quotes inside an unquoted field
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvToTable(c.from), c.to) << text::ToUtf8(c.from);
  }
}

TEST(CsvTest, WritesNumbersBareAndEverythingElseQuoted) {
  const Case cases[] = {
      {u"a,b{**}c", u"\"a\",\"b,c\""},
      {u"1,2.5,-3,x", u"1,2.5,-3,\"x\""},
      {u"He said \"hi\"", u"\"He said \"\"hi\"\"\""},
      {u"two{*n}lines,z\r\nnext", u"\"two\r\nlines\",\"z\"\r\n\"next\""},
      {u"a\r\n\r\nb\r\n", u"\"a\"\r\n\r\n\"b\"\r\n"},  // empty lines stay empty records
      {u",", u"\"\",\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableToCsv(c.from), c.to) << text::ToUtf8(c.from);
  }
}

TEST(CsvTest, TablesReadBackUnchanged) {
  const char16_t* tables[] = {
      u"name,memo,count\r\nSmith{**} John,He said \"hi\",12\r\n多行{*n}フィールド,あ{//}い,3.5\r\n,,\r\n",
      u"\"quoted\",{**}{**},\"\"\"\"",
      u"a\nb,c\rd",
      u"&H10,1E+20,(5), 7 ,１２",
      u"only",
      u"trailing\r\n",
      u"\r\n\r\n",
  };
  for (const char16_t* table : tables) {
    EXPECT_EQ(CsvToTable(TableToCsv(table)), table) << text::ToUtf8(table);
  }
}

}  // namespace
}  // namespace rvk::library::files
