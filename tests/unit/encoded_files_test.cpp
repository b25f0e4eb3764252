// Whole files in a named encoding: what ReadEncodedFile reads and reports, and that every write replaces the
// whole file, leaves it alone on failure and never touches the registry store. All in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "lang/engine/engine.h"
#include "lang/text/utf.h"
#include "library/encodings/encoded_files.h"
#include "platform/file_writing.h"

namespace rvk::library::encodings {
namespace {

namespace fs = std::filesystem;
using namespace engine;

// Dialogs that answer without a user. Each error box's message and style is kept in `errors` for
// the test to inspect, message and error boxes return kOk, the input box gives nothing, and
// choosing a file throws DialogUnavailable.
class RecordingDialogs final : public Dialogs {
 public:
  int MessageBox(const Text&, int, const Text&) override { return kOk; }
  int ErrorBox(const Text& message, int style, const Text&) override {
    errors.push_back({message, style});
    return kOk;
  }
  std::optional<Text> InputBox(const Text&, const Text&, const Text&) override { return std::nullopt; }
  std::optional<Text> ChooseFileToOpen(const Text&, const Text&) override { throw DialogUnavailable{}; }

  struct Shown {
    Text message;
    int style;
  };
  std::vector<Shown> errors;
};

// Gives each test a fresh folder of its own from mkdtemp. TearDown clears any injected write
// fault, so a test that stops early leaves no fault behind for the next one. It also gives the
// owner full rights again before remove_all, so a folder whose permissions were taken away can
// still be removed. Both cleanup calls take an error_code, so they do not throw.
class EncodedFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's inside the buffer itself, so the buffer must be writable and
    // dir_ is read from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "rvk-encoded-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    platform::InjectWriteFaultForTests(platform::WriteFault::kNone);
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }

  Text PathOf(const std::string& name) const { return text::FromUtf8((dir_ / name).string()); }
  void Put(const std::string& name, const std::string& bytes) const {
    // Binary mode writes "\r\n" and other bytes unchanged. The stream is a temporary, so it
    // closes, and the file is complete, at the end of this statement.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // The one error reported since the last call, as number, icon and message; fails when there was not exactly one.
  void ExpectOneError(int number, int icon, const Text& mentioned) {
    ASSERT_EQ(dialogs_.errors.size(), 1u);
    EXPECT_EQ(engine_.LastError.number, number);
    // The mask keeps only the style bits that the tests compare with the icon constants, so other
    // bits, such as the buttons, do not matter here.
    EXPECT_EQ(dialogs_.errors[0].style & 0xF0, icon);
    EXPECT_NE(dialogs_.errors[0].message.find(mentioned), Text::npos) << text::ToUtf8(dialogs_.errors[0].message);
    // Clearing the list lets the next call count only errors reported after this one.
    dialogs_.errors.clear();
  }

  fs::path dir_;
  RecordingDialogs dialogs_;
  HeadlessEventPump pump_;
  // Engine is built from dialogs_ and pump_; they are declared before it and so are constructed
  // first.
  Engine engine_{dialogs_, pump_};
};

// EUC and JIS reads turn a lone "\n" into "\r\n" and keep an existing "\r\n". The UTF-8 read keeps
// its "\n" as it is and drops the leading mark.
TEST_F(EncodedFilesTest, ReadsEachEncoding) {
  Put("euc.txt", "\xA4\xA2\nb\r\n\x8E\xB1");
  Put("jis.txt", "\x1B$B$\"\x1B(B\n");
  Put("utf8.txt", "\xEF\xBB\xBF\xE3\x81\x82\n");
  Put("sjis.txt", "\x82\xA0");
  EXPECT_EQ(ReadEncodedFile(engine_, PathOf("euc.txt"), Encoding::kEucJp), u"あ\r\nb\r\nｱ");
  EXPECT_EQ(ReadEncodedFile(engine_, PathOf("jis.txt"), Encoding::kIso2022Jp), u"あ\r\n");
  EXPECT_EQ(ReadEncodedFile(engine_, PathOf("utf8.txt"), Encoding::kUtf8), u"あ\n");  // the mark is no text
  EXPECT_EQ(ReadEncodedFile(engine_, PathOf("sjis.txt"), Encoding::kSystem), u"あ");
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Every failing read gives empty text and exactly one error with the warning icon whose message
// names the path. A missing file, a missing folder and an empty path all give 201, the path "0"
// gives 204, and a folder gives 210.
TEST_F(EncodedFilesTest, ReportsWhatCannotBeRead) {
  fs::create_directory(dir_ / "folder");
  const struct {
    Text path;
    int error;
  } kCases[] = {
      {PathOf("missing.txt"), 201},
      {PathOf("no-folder/a.txt"), 201},
      {u"0", 204},  // a path that evaluated as arithmetic
      {u"", 201},
      {PathOf("folder"), 210},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(text::ToUtf8(c.path));
    // The reads in this loop use kEucJp; the failures come from the paths, not the encoding.
    EXPECT_EQ(ReadEncodedFile(engine_, c.path, Encoding::kEucJp), u"");
    ExpectOneError(c.error, kWarningIcon, c.path);
  }
}

// A 100-byte file shrinks to the 6 new bytes. The JIS write starts with the escape shown even for
// plain "a". WriteBytesToFile writes its bytes as given, a NUL included. A character written as a
// surrogate pair becomes four UTF-8 bytes in a file that did not exist before.
TEST_F(EncodedFilesTest, WritingReplacesTheWholeFile) {
  // The old content is longer than the new: none of it may survive.
  Put("a.txt", std::string(100, 'x'));
  ASSERT_TRUE(WriteEncodedFile(engine_, u"あ\r\nｱ", Encoding::kEucJp, PathOf("a.txt")));
  EXPECT_EQ(Get("a.txt"), "\xA4\xA2\r\n\x8E\xB1");
  ASSERT_TRUE(WriteEncodedFile(engine_, u"a", Encoding::kIso2022Jp, PathOf("a.txt")));
  EXPECT_EQ(Get("a.txt"), "\x1B(Ba");
  ASSERT_TRUE(WriteBytesToFile(engine_, std::string("\0\xFF", 2), PathOf("a.txt")));
  EXPECT_EQ(Get("a.txt"), std::string("\0\xFF", 2));
  ASSERT_TRUE(WriteEncodedFile(engine_, u"\U0001F600", Encoding::kUtf8, PathOf("new.txt")));
  EXPECT_EQ(Get("new.txt"), "\xF0\x9F\x98\x80");
  EXPECT_TRUE(dialogs_.errors.empty());
}

// Each injected fault makes the write return false, report one 203 with the stop icon naming the
// path, and leave "old" in place. The fault is cleared before checking, so Get reads the file
// normally.
TEST_F(EncodedFilesTest, AFailedWriteReportsAndKeepsTheOldFile) {
  Put("a.txt", "old");
  for (const auto fault : {platform::WriteFault::kNoSpace, platform::WriteFault::kReplaceFails}) {
    platform::InjectWriteFaultForTests(fault);
    EXPECT_FALSE(WriteEncodedFile(engine_, u"new", Encoding::kUtf8, PathOf("a.txt")));
    platform::InjectWriteFaultForTests(platform::WriteFault::kNone);
    ExpectOneError(203, kStopIcon, PathOf("a.txt"));
    EXPECT_EQ(Get("a.txt"), "old");
  }
  // A missing folder also gives 203, and the error names that folder.
  EXPECT_FALSE(WriteBytesToFile(engine_, "x", PathOf("no-folder/b.txt")));
  ExpectOneError(203, kStopIcon, PathOf("no-folder"));
  EXPECT_FALSE(WriteBytesToFile(engine_, "x", u""));
  ExpectOneError(202, kStopIcon, u"");
  // A NUL inside the name is refused with 202 before anything is created: the check below finds no
  // file called "a".
  EXPECT_FALSE(WriteBytesToFile(engine_, "x", PathOf("a") + Text(1, u'\0') + u"b"));  // would cut the name short
  ExpectOneError(202, kStopIcon, PathOf("a"));
  EXPECT_FALSE(fs::exists(dir_ / "a"));
}

// Points RVKRUN_REGISTRY at a file in the test folder, then tries both writers on it. The second
// spells the path with "./", and it is refused too. The variable gets its saved value back before
// the checks, and the store keeps its bytes.
TEST_F(EncodedFilesTest, NeverWritesTheRegistryStore) {
  const char* previous = std::getenv("RVKRUN_REGISTRY");
  const std::string saved = previous ? previous : "";
  const fs::path store = dir_ / "registry.reg";
  setenv("RVKRUN_REGISTRY", store.c_str(), 1);
  Put("registry.reg", "Windows Registry Editor Version 5.00\r\n");
  EXPECT_FALSE(WriteBytesToFile(engine_, "x", PathOf("registry.reg")));
  EXPECT_FALSE(WriteEncodedFile(engine_, u"x", Encoding::kEucJp, PathOf("./registry.reg")));
  setenv("RVKRUN_REGISTRY", saved.c_str(), 1);
  EXPECT_EQ(Get("registry.reg"), "Windows Registry Editor Version 5.00\r\n");
  // One error per refused write; the first names the store's path.
  ASSERT_EQ(dialogs_.errors.size(), 2u);
  EXPECT_NE(dialogs_.errors[0].message.find(PathOf("registry.reg")), Text::npos);
}

}  // namespace
}  // namespace rvk::library::encodings
