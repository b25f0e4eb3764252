// The file commands where files' times, failing writes and the user's answers decide: バックアップ replaces only
// older copies, copies keep their times and modes, a failed write leaves the old file, the replace question's
// answers, and moves to another file system. Each test works in a temporary folder of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "lang/engine/engine.h"
#include "lang/text/utf.h"
#include "platform/file_writing.h"

namespace rvk::library::files {
namespace {

namespace fs = std::filesystem;
using namespace engine;

class ScriptedDialogs final : public Dialogs {
 public:
  int MessageBox(const Text& message, int, const Text&) override {
    questions.push_back(text::ToUtf8(message));
    if (answers.empty()) return kCancel;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int ErrorBox(const Text& message, int, const Text&) override {
    errors.push_back(text::ToUtf8(message));
    return kOk;
  }
  std::optional<Text> InputBox(const Text&, const Text&, const Text&) override { return std::nullopt; }
  std::optional<Text> ChooseFileToOpen(const Text&, const Text&) override { throw DialogUnavailable{}; }

  std::deque<int> answers;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
};

class FileCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "rvk-file-commands-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    platform::InjectWriteFaultForTests(platform::WriteFault::kNone);
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Runs the program with the temporary folder as its own (and current) folder.
  void Run(const char16_t* program) {
    HeadlessEventPump pump;
    Engine engine(dialogs_, pump);
    engine.Run(program, text::FromUtf8((dir_ / "t.rvk").string()), false);
  }
  void Put(const std::string& name, const std::string& bytes) {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void SetModified(const std::string& name, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
  }
  time_t Modified(const std::string& name) const {
    struct stat info {};
    stat((dir_ / name).c_str(), &info);
    return info.st_mtime;
  }

  fs::path previous_, dir_;
  ScriptedDialogs dialogs_;
};

TEST_F(FileCommandsTest, BackupReplacesOnlyOlderCopies) {
  Put("src/old.txt", "source");
  Put("src/new.txt", "source");
  Put("src/same.txt", "source");
  Put("dst/old.txt", "older copy");
  Put("dst/new.txt", "newer copy");
  Put("dst/same.txt", "same time");
  SetModified("src/old.txt", 2000000000);
  SetModified("dst/old.txt", 1000000000);
  SetModified("src/new.txt", 1000000000);
  SetModified("dst/new.txt", 2000000000);
  SetModified("src/same.txt", 1500000000);
  SetModified("dst/same.txt", 1500000000);
  Run(u"「src/*.txt」を「dst」へバックアップ");
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(Get("dst/old.txt"), "source");
  EXPECT_EQ(Modified("dst/old.txt"), 2000000000);  // the copy keeps the source's time, so next time it is not new
  EXPECT_EQ(Get("dst/new.txt"), "newer copy");
  EXPECT_EQ(Get("dst/same.txt"), "same time");
}

TEST_F(FileCommandsTest, CopiesKeepTimeAndMode) {
  Put("tool.sh", "#!/bin/sh\n");
  ASSERT_EQ(chmod((dir_ / "tool.sh").c_str(), 0750), 0);
  SetModified("tool.sh", 1234567890);
  Run(u"「tool.sh」を「copies/」へコピー\r\n「tool.sh」を「folder/deeper/tool.sh」へすぐコピー");
  EXPECT_TRUE(dialogs_.errors.empty());
  for (const char* copy : {"copies/tool.sh", "folder/deeper/tool.sh"}) {
    struct stat info {};
    ASSERT_EQ(stat((dir_ / copy).c_str(), &info), 0) << copy;
    EXPECT_EQ(info.st_mode & 07777, 0750u) << copy;
    EXPECT_EQ(info.st_mtime, 1234567890) << copy;
    EXPECT_EQ(Get(copy), "#!/bin/sh\n") << copy;
  }
}

TEST_F(FileCommandsTest, FailedWritesLeaveTheOldFile) {
  const std::pair<const char16_t*, platform::WriteFault> cases[] = {
      {u"「新しい内容」を「keep.txt」へ保存", platform::WriteFault::kNoSpace},
      {u"「source.txt」を「keep.txt」へすぐコピー", platform::WriteFault::kNoSpace},
      {u"「source.txt」を「keep.txt」へすぐコピー", platform::WriteFault::kFolderNotWritable},
      {u"「挿入」を「keep.txt」の1行目へ追加保存", platform::WriteFault::kNoSpace},
      {u"「新しい内容」を「keep.txt」へ保存", platform::WriteFault::kFolderNotWritable},
      {u"「新しい内容」を「keep.txt」へ保存", platform::WriteFault::kReplaceFails},
      {u"「追加」を「keep.txt」へ追加保存", platform::WriteFault::kNoSpace},
      {u"「source.txt」を「keep.txt」へすぐコピー", platform::WriteFault::kReplaceFails},
      {u"「挿入」を「keep.txt」の1行目へ追加保存", platform::WriteFault::kReplaceFails},
      // The copy's source fails part way through reading: a copy must not land half a source. (An append only
      // adds its bytes at the end: it neither reads the old content nor replaces the file, so only a failing
      // write can touch it.)
      {u"「source.txt」を「keep.txt」へすぐコピー", platform::WriteFault::kReadFails},
  };
  for (const auto& [program, fault] : cases) {
    Put("keep.txt", "old content\r\n");
    Put("source.txt", "replacement that never lands");
    dialogs_.errors.clear();
    platform::InjectWriteFaultForTests(fault);
    Run(program);
    platform::InjectWriteFaultForTests(platform::WriteFault::kNone);
    EXPECT_EQ(Get("keep.txt"), "old content\r\n") << text::ToUtf8(program);
    ASSERT_EQ(dialogs_.errors.size(), 1u) << text::ToUtf8(program);
    size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) leftovers += entry.path().filename().string()[0] == '.';
    EXPECT_EQ(leftovers, 0u) << "no temporary file stays behind";
  }
}

TEST_F(FileCommandsTest, ReadOnlyFilesAreNotReplaced) {
  const char16_t* programs[] = {
      u"「新しい」を「locked.txt」へ保存",
      u"「追加」を「locked.txt」へ追加保存",
      u"「source.txt」を「locked.txt」へすぐコピー",
      u"「new.bin」を「locked.txt」へすぐ移動",
  };
  for (const char16_t* program : programs) {
    Put("locked.txt", "kept");
    Put("source.txt", "replacement");
    Put("new.bin", "x");
    ASSERT_EQ(chmod((dir_ / "locked.txt").c_str(), 0444), 0);
    dialogs_.errors.clear();
    Run(program);
    EXPECT_EQ(Get("locked.txt"), "kept") << text::ToUtf8(program);
    EXPECT_EQ(dialogs_.errors.size(), 1u) << text::ToUtf8(program);
    ASSERT_EQ(chmod((dir_ / "locked.txt").c_str(), 0644), 0);
  }
  // Cleared with ファイル属性変更, the file can be written again.
  ASSERT_EQ(chmod((dir_ / "locked.txt").c_str(), 0444), 0);
  Run(u"「locked.txt」を0にファイル属性変更\r\n「新しい」を「locked.txt」へ保存");
  EXPECT_EQ(Get("locked.txt"), "\x90\x56\x82\xb5\x82\xa2");
}

TEST_F(FileCommandsTest, ReplaceQuestionYesNoAndCancel) {
  Put("from/a.txt", "new a");
  Put("from/b.txt", "new b");
  Put("from/c.txt", "new c");
  Put("to/a.txt", "old a");
  Put("to/b.txt", "old b");
  Put("to/c.txt", "old c");
  // はい for a, いいえ for b, キャンセル at c.
  dialogs_.answers = {kYes, kNo, kCancel};
  Run(u"「from/*.txt」を「to」へコピー");
  EXPECT_EQ(dialogs_.questions.size(), 3u);
  EXPECT_EQ(Get("to/a.txt"), "new a");
  EXPECT_EQ(Get("to/b.txt"), "old b");
  EXPECT_EQ(Get("to/c.txt"), "old c");
  // Cancelled at the first file of a move: nothing moves, nothing is lost.
  dialogs_.questions.clear();
  dialogs_.answers = {kCancel};
  Run(u"「from/*.txt」を「to」へ移動");
  EXPECT_EQ(dialogs_.questions.size(), 1u);
  EXPECT_EQ(Get("from/a.txt"), "new a");
  EXPECT_EQ(Get("to/b.txt"), "old b");
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(FileCommandsTest, MoveToAnotherFileSystemCopiesThenRemoves) {
  // /dev/shm is usually another file system than the temporary folder; the move must work either way.
  std::string pattern = "/dev/shm/rvk-move-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) GTEST_SKIP() << "no /dev/shm here";
  const fs::path other = pattern;
  Put("tree/a.txt", "a");
  Put("tree/sub/b.txt", "b");
  SetModified("tree/sub/b.txt", 1111111111);
  const Text program = u"「tree」を「" + text::FromUtf8((other / "moved").string()) + u"」へすぐ移動";
  Run(program.c_str());
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_FALSE(fs::exists(dir_ / "tree"));
  std::ifstream moved(other / "moved/sub/b.txt");
  std::string content;
  moved >> content;
  EXPECT_EQ(content, "b");
  struct stat info {};
  ASSERT_EQ(stat((other / "moved/sub/b.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1111111111);
  std::error_code ignored;
  fs::remove_all(other, ignored);
}

}  // namespace
}  // namespace rvk::library::files

namespace rvk::library::files {
namespace {

// Reading a pipe without a writer or an endless device would hold the program for ever: they are refused.
TEST_F(FileCommandsTest, PipesAndDevicesAreNotReadAsFiles) {
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  Run(u"Ａは、開け（「pipe」）\r\nＢは、開け（「/dev/zero」）\r\n「終わり」を表示");
  ASSERT_EQ(dialogs_.errors.size(), 2u);
}

// Writing onto a pipe, a socket or a device would block, or replace the node with a file: refused, the node stays.
TEST_F(FileCommandsTest, PipesAndDevicesAreNotWrittenOrCopied) {
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  Put("source.txt", "source");
  const char16_t* programs[] = {
      u"「新しい」を「pipe」へ保存",
      u"「追加」を「pipe」へ追加保存",
      u"「source.txt」を「pipe」へすぐコピー",
      u"「pipe」を「copy.txt」へすぐコピー",
      u"「source.txt」を「pipe」へすぐ移動",
  };
  for (const char16_t* program : programs) {
    dialogs_.errors.clear();
    Run(program);
    EXPECT_EQ(dialogs_.errors.size(), 1u) << text::ToUtf8(program);
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe")) << text::ToUtf8(program);
  }
  EXPECT_FALSE(fs::exists(dir_ / "copy.txt"));
  EXPECT_EQ(Get("source.txt"), "source");
}

// A link and the file it names are the same file: moving, renaming or copying one onto the other would leave a
// link to itself and lose the data. Refused, as mv and cp refuse them.
TEST_F(FileCommandsTest, ALinkIsNeverMovedOrCopiedOntoTheFileItNames) {
  const char16_t* programs[] = {
      u"「link.txt」を「f.txt」へすぐ移動",
      u"「link.txt」を「f.txt」へ移動",
      u"「f.txt」を「link.txt」へすぐ移動",
      u"「link.txt」を「f.txt」へすぐ変更",
      u"「link.txt」を「f.txt」へすぐコピー",
      u"「f.txt」を「link.txt」へすぐコピー",
      u"「hard.txt」を「f.txt」へすぐ移動",
  };
  for (const char16_t* program : programs) {
    std::error_code ignored;
    fs::remove(dir_ / "link.txt", ignored);
    fs::remove(dir_ / "hard.txt", ignored);
    Put("f.txt", "data");
    fs::create_symlink("f.txt", dir_ / "link.txt");
    fs::create_hard_link(dir_ / "f.txt", dir_ / "hard.txt");
    dialogs_.errors.clear();
    dialogs_.answers = {kYes};
    Run(program);
    EXPECT_EQ(dialogs_.errors.size(), 1u) << text::ToUtf8(program);
    EXPECT_FALSE(fs::is_symlink(dir_ / "f.txt")) << text::ToUtf8(program);
    EXPECT_EQ(Get("f.txt"), "data") << text::ToUtf8(program);
  }
}

// Inserting a line changes that line only: the others keep their bytes, also those that are no CP932.
TEST_F(FileCommandsTest, InsertingALineKeepsEveryOtherLineByteForByte) {
  const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC";  // café €: no CP932 text
  Put("mixed.txt", utf8 + "\r\n\x82\xA0\r\n\xFF\xFE\r\n");
  Run(u"「挿入」を「mixed.txt」の1行目へ追加保存");
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(Get("mixed.txt"), utf8 + "\r\n\x91\x7D\x93\xFC\r\n\x82\xA0\r\n\xFF\xFE\r\n");
  Put("lf.txt", utf8 + "\nlast");
  Run(u"「末」を「lf.txt」の5行目へ追加保存\r\n「中」を「lf.txt」の1行目へ改行しないで追加保存");
  EXPECT_TRUE(dialogs_.errors.empty());
  EXPECT_EQ(Get("lf.txt"), utf8 + "\x92\x86\nlast\n\x96\x96");
}

}  // namespace
}  // namespace rvk::library::files
