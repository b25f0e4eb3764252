// Writing files whole: the new content replaces the old at once, and a failure leaves the old file intact.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_writing.h"

namespace rvk::platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

class FileWritingTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("rvk-write-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    target_ = folder_ / "data.txt";
  }
  void TearDown() override {
    InjectWriteFaultForTests(WriteFault::kNone);
    fs::remove_all(folder_);
  }
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {})); }

  fs::path folder_, target_;
};

TEST_F(FileWritingTest, ReplacesWholeAndAppends) {
  ASSERT_TRUE(WriteFileWhole(target_, "a long first content").ok);
  ASSERT_TRUE(WriteFileWhole(target_, "short").ok);
  EXPECT_EQ(Read(target_), "short");  // no old bytes left behind
  ASSERT_TRUE(WriteFileWhole(target_, "+more", WriteMode::kAppend).ok);
  EXPECT_EQ(Read(target_), "short+more");
  EXPECT_EQ(Entries(), 1u);  // no temporary file left
}

TEST_F(FileWritingTest, KeepsTheModeOfAnExistingFile) {
  ASSERT_TRUE(WriteFileWhole(target_, "x").ok);
  fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileWhole(target_, "y").ok);
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileWritingTest, AFailureLeavesTheOldFileIntact) {
  for (WriteFault fault : {WriteFault::kNoSpace, WriteFault::kFolderNotWritable, WriteFault::kReplaceFails}) {
    InjectWriteFaultForTests(WriteFault::kNone);
    ASSERT_TRUE(WriteFileWhole(target_, "old content").ok);
    InjectWriteFaultForTests(fault);
    const WriteResult result = WriteFileWhole(target_, "new content that never lands");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error, 0);
    EXPECT_FALSE(result.message.empty());
    EXPECT_EQ(Read(target_), "old content");
    EXPECT_EQ(Entries(), 1u);
  }
}

TEST_F(FileWritingTest, AnAppendWhoseOldContentCannotBeReadLeavesTheFileIntact) {
  ASSERT_TRUE(WriteFileWhole(target_, "old content").ok);
  InjectWriteFaultForTests(WriteFault::kReadFails);
  const WriteResult result = WriteFileWhole(target_, "+more", WriteMode::kAppend);
  InjectWriteFaultForTests(WriteFault::kNone);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, EIO);
  EXPECT_EQ(Read(target_), "old content");
  EXPECT_EQ(Entries(), 1u);
  // A file that is not there is made from the appended bytes.
  ASSERT_TRUE(WriteFileWhole(folder_ / "new.txt", "first", WriteMode::kAppend).ok);
  EXPECT_EQ(Read(folder_ / "new.txt"), "first");
}

TEST_F(FileWritingTest, ACopyWhoseSourceFailsPartWayLeavesTheTargetIntact) {
  ASSERT_TRUE(WriteFileWhole(target_, "old content").ok);
  ASSERT_TRUE(WriteFileWhole(folder_ / "source.txt", "source").ok);
  InjectWriteFaultForTests(WriteFault::kReadFails);
  EXPECT_FALSE(CopyFileWhole(folder_ / "source.txt", target_).ok);
  InjectWriteFaultForTests(WriteFault::kNone);
  EXPECT_EQ(Read(target_), "old content");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(FileWritingTest, WritesThroughASymbolicLink) {
  ASSERT_TRUE(WriteFileWhole(target_, "old").ok);
  fs::create_symlink(target_, folder_ / "link.txt");
  ASSERT_TRUE(WriteFileWhole(folder_ / "link.txt", "new").ok);
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  EXPECT_EQ(Read(target_), "new");
}

TEST_F(FileWritingTest, RefusesAFolderAndAMissingFolder) {
  EXPECT_FALSE(WriteFileWhole(folder_, "x").ok);
  EXPECT_FALSE(WriteFileWhole(folder_ / "missing" / "f.txt", "x").ok);
}

}  // namespace
}  // namespace rvk::platform
