// The parts of the network library that need no server: page encodings, option words, addresses in messages and
// the FTP object's properties.
#include <gtest/gtest.h>

#include <sstream>

#include "lang/engine/console_dialogs.h"
#include "lang/engine/engine.h"
#include "library/network/ftp_object.h"
#include "library/network/http_text.h"
#include "library/network/url_transfer.h"
#include "library/network/web_address.h"

namespace rvk::library::network {
namespace {

using encodings::Encoding;

TEST(NetworkLibraryTest, PagesSayTheirEncoding) {
  struct Case {
    const char* body;
    const char* contentType;
    Encoding encoding;
  };
  const Case cases[] = {
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=EUC-JP\">", "", Encoding::kEucJp},
      {"<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-2022-jp\">", "", Encoding::kIso2022Jp},
      {"<meta charset=\"utf-8\">", "", Encoding::kUtf8},
      {"<meta charset=Shift_JIS>", "text/html; charset=utf-8", Encoding::kSystem},  // the page's own word counts
      {"<html>no declaration</html>", "text/html; charset=EUC-JP", Encoding::kEucJp},
      {"<html>no declaration</html>", "text/html", Encoding::kSystem},
      {"<meta name=\"x\"><meta charset='euc-jp'>", "", Encoding::kEucJp},
  };
  for (const Case& c : cases) EXPECT_EQ(PageEncoding(c.body, c.contentType), c.encoding) << c.body;
}

TEST(NetworkLibraryTest, OptionWordsInHalfWidthAndUpperCase) {
  EXPECT_EQ(EncodingOfPageOption(u"euc"), Encoding::kEucJp);
  EXPECT_EQ(EncodingOfPageOption(u"ＪＩＳ"), Encoding::kIso2022Jp);
  EXPECT_EQ(EncodingOfPageOption(u"utf8"), Encoding::kUtf8);
  EXPECT_EQ(EncodingOfPageOption(u"SJIS"), Encoding::kSystem);
  EXPECT_EQ(EncodingOfPageOption(u"anything"), Encoding::kSystem);
  EXPECT_FALSE(EncodingOfPageOption(u""));
  EXPECT_TRUE(IsBinaryPageOption(u"binary"));
  EXPECT_TRUE(IsBinaryPageOption(u"バイナリ"));
  EXPECT_TRUE(IsBinaryPageOption(u"ﾊﾞｲﾅﾘ"));
  EXPECT_FALSE(IsBinaryPageOption(u"UTF8"));
}

TEST(NetworkLibraryTest, AddressesLoseTheirPasswordInMessages) {
  EXPECT_EQ(AddressForMessages("ftp://user:secret@host:21/a/b.txt"), "ftp://host:21/a/b.txt");
  EXPECT_EQ(AddressForMessages("ftp://user@host/x"), "ftp://host/x");
  EXPECT_EQ(AddressForMessages("http://host/path?q=a@b"), "http://host/path?q=a@b");
  EXPECT_EQ(AddressForMessages("plain text"), "plain text");
  EXPECT_TRUE(IsWebAddress(u"HTTP://example"));
  EXPECT_TRUE(IsWebAddress(u"https://example"));
  EXPECT_FALSE(IsWebAddress(u"ftp://example"));
  EXPECT_FALSE(IsWebAddress(u"httpx://example"));
}

TEST(NetworkLibraryTest, FtpObjectPropertiesAndTheNamesItDoesNotKnow) {
  std::istringstream in;
  std::ostringstream out, err;
  engine::ConsoleDialogs dialogs{in, out, err};
  engine::HeadlessEventPump pump;
  engine::Engine engine{dialogs, pump};
  FtpObject ftp;
  EXPECT_FALSE(ftp.SetData(u"サーバー", u"127.0.0.1:2121"));
  EXPECT_FALSE(ftp.SetData(u"ユーザ", u"someone"));
  EXPECT_FALSE(ftp.SetData(u"パスワード", u"secret"));
  EXPECT_TRUE(ftp.SetData(u"色", u"赤"));
  EXPECT_EQ(ftp.GetData(u"サーバ"), u"127.0.0.1:2121");
  EXPECT_EQ(ftp.GetData(u"ユーザー名"), u"someone");
  EXPECT_EQ(ftp.GetData(u"パスワード"), u"");  // never read back
  EXPECT_EQ(ftp.GetData(u"色"), u"True");
  EXPECT_TRUE(ftp.RunCmd(engine, u"削除", u"「a」"));
  EXPECT_EQ(ftp.RunFunc(engine, u"大きさ", u""), u"True");
  EXPECT_EQ(&FtpObjectOf(engine), &FtpObjectOf(engine));
}

}  // namespace
}  // namespace rvk::library::network
