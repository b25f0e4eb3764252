// Writing files whole: the new content replaces the old at once, and a failure leaves the old file intact.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_writing.h"

namespace rvk::platform {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Each test works in its own folder under the system temp path, named by process id so that
// parallel test processes do not share one.
class FileWritingTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("rvk-write-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    target_ = folder_ / "data.txt";
  }
  // The fault is cleared before the folder is removed, so a test that stops early at a failed
  // assertion leaves no injected fault behind for the next test.
  void TearDown() override {
    InjectWriteFaultForTests(WriteFault::kNone);
    fs::remove_all(folder_);
  }
  // Counts every entry in the folder; the tests compare it with the number of files they made, to
  // show that no temporary file was left.
  size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {})); }

  fs::path folder_, target_;
  // Static because the hook passed to OnResolvedForTests is a lambda with no captures, which can
  // reach only static data.
  static inline std::pair<fs::path, fs::path> swap_;
};

// RVKRUN_REGISTRY pointed at a test's own store for as long as it lives.
struct ScopedRegistry {
  // Saves the old value so the destructor can put it back; a variable that was unset is unset
  // again.
  explicit ScopedRegistry(const std::string& path) {
    if (const char* old = std::getenv("RVKRUN_REGISTRY")) old_ = old;
    ::setenv("RVKRUN_REGISTRY", path.c_str(), 1);
  }
  ~ScopedRegistry() { old_.empty() ? ::unsetenv("RVKRUN_REGISTRY") : ::setenv("RVKRUN_REGISTRY", old_.c_str(), 1); }
  std::string old_;
};

// The second, shorter write must leave no tail of the first, as writing over the old file without
// truncating it would.
TEST_F(FileWritingTest, ReplacesWholeAndAppends) {
  ASSERT_TRUE(WriteFileWhole(target_, "a long first content").ok);
  ASSERT_TRUE(WriteFileWhole(target_, "short").ok);
  EXPECT_EQ(Read(target_), "short");  // no old bytes left behind
  ASSERT_TRUE(WriteFileWhole(target_, "+more", WriteMode::kAppend).ok);
  EXPECT_EQ(Read(target_), "short+more");
  EXPECT_EQ(Entries(), 1u);  // no temporary file left
}

// The file is set to owner read and write only; equality after the rewrite shows that the old
// file's mode was carried over to the new content.
TEST_F(FileWritingTest, KeepsTheModeOfAnExistingFile) {
  ASSERT_TRUE(WriteFileWhole(target_, "x").ok);
  fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(WriteFileWhole(target_, "y").ok);
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// For each fault the file is first rewritten with no fault, so every round starts from the same
// old content. The failure must bring an errno and a message, and leave neither new bytes nor a
// temporary file.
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

// The append must report the ENOSPC of the injected fault and keep the file as it was, not half
// extended.
TEST_F(FileWritingTest, AnAppendThatFailsPartWayLeavesTheOldContent) {
  ASSERT_TRUE(WriteFileWhole(target_, "old content").ok);
  InjectWriteFaultForTests(WriteFault::kNoSpace);
  const WriteResult result = WriteFileWhole(target_, "+more that never lands", WriteMode::kAppend);
  InjectWriteFaultForTests(WriteFault::kNone);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, ENOSPC);
  EXPECT_EQ(Read(target_), "old content");
  EXPECT_EQ(Entries(), 1u);
  // A file that is not there is made from the appended bytes, and goes again when that append fails.
  ASSERT_TRUE(WriteFileWhole(folder_ / "new.txt", "first", WriteMode::kAppend).ok);
  EXPECT_EQ(Read(folder_ / "new.txt"), "first");
  InjectWriteFaultForTests(WriteFault::kNoSpace);
  EXPECT_FALSE(WriteFileWhole(folder_ / "other.txt", "never", WriteMode::kAppend).ok);
  EXPECT_FALSE(fs::exists(folder_ / "other.txt"));
}

// Reading the source fails part way. The target keeps its old bytes, and the folder holds only the
// target and the source.
TEST_F(FileWritingTest, ACopyWhoseSourceFailsPartWayLeavesTheTargetIntact) {
  ASSERT_TRUE(WriteFileWhole(target_, "old content").ok);
  ASSERT_TRUE(WriteFileWhole(folder_ / "source.txt", "source").ok);
  InjectWriteFaultForTests(WriteFault::kReadFails);
  EXPECT_FALSE(CopyFileWhole(folder_ / "source.txt", target_).ok);
  InjectWriteFaultForTests(WriteFault::kNone);
  EXPECT_EQ(Read(target_), "old content");
  EXPECT_EQ(Entries(), 2u);
}

// The link must stay a link while its target receives the content; replacing the path itself would
// have turned the link into a plain file.
TEST_F(FileWritingTest, WritesThroughASymbolicLink) {
  ASSERT_TRUE(WriteFileWhole(target_, "old").ok);
  fs::create_symlink(target_, folder_ / "link.txt");
  ASSERT_TRUE(WriteFileWhole(folder_ / "link.txt", "new").ok);
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  EXPECT_EQ(Read(target_), "new");
}

// Only regular files are written: a pipe, a socket or a device node stays what it is, and nothing blocks on it.
TEST_F(FileWritingTest, RefusesPipesSocketsAndDevicesWithoutBlocking) {
  // A FIFO, a bound Unix socket and, when mknod is allowed, a character device serve as targets.
  // Opening a FIFO for writing blocks until a reader appears, so a write that opened it would hang
  // the test. Each node's type is recorded first and checked again after every write and copy, to
  // show the node was not replaced.
  const fs::path pipe = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path socketPath = folder_ / "socket";
  const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::vector<fs::path> nodes{pipe, socketPath};
  const fs::path device = folder_ / "null";
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) nodes.push_back(device);  // needs root
  ASSERT_TRUE(WriteFileWhole(target_, "source").ok);
  for (const fs::path& node : nodes) {
    SCOPED_TRACE(node.filename().string());
    const auto kind = fs::symlink_status(node).type();
    for (WriteMode mode : {WriteMode::kReplace, WriteMode::kAppend}) {
      const WriteResult written = WriteFileWhole(node, "x", mode);
      EXPECT_FALSE(written.ok);
      EXPECT_NE(written.message.find("not a regular file"), std::string::npos) << written.message;
    }
    EXPECT_FALSE(CopyFileWhole(target_, node).ok);
    EXPECT_FALSE(CopyFileWhole(node, folder_ / "copy.txt").ok);
    EXPECT_EQ(fs::symlink_status(node).type(), kind);
  }
  // /dev/zero never ends; a copy from it is refused and leaves no partial file.
  EXPECT_FALSE(CopyFileWhole("/dev/zero", folder_ / "copy.txt").ok);
  EXPECT_FALSE(fs::exists(folder_ / "copy.txt"));
  ::close(socketFd);
}

// A file with more than one name, or another user's file, is written in place: its names and owner stay, and a
// failure part way puts the old content back.
TEST_F(FileWritingTest, WritesInPlaceAFileWithOtherNamesOrAnotherOwner) {
  // After the hard link both names share one inode, so an in-place write and an in-place copy both
  // show through "other", and the link count stays 2. Under each fault, the failing write and the
  // failing copy must both put "copied" back. The three entries are the target, its other name and
  // the source.
  ASSERT_TRUE(WriteFileWhole(target_, "old content").ok);
  const fs::path other = folder_ / "other-name.txt";
  fs::create_hard_link(target_, other);
  ASSERT_TRUE(WriteFileWhole(target_, "new").ok);
  EXPECT_EQ(Read(other), "new");
  EXPECT_EQ(fs::hard_link_count(target_), 2u);
  ASSERT_TRUE(WriteFileWhole(folder_ / "source.txt", "copied").ok);
  ASSERT_TRUE(CopyFileWhole(folder_ / "source.txt", target_).ok);
  EXPECT_EQ(Read(other), "copied");
  for (WriteFault fault : {WriteFault::kNoSpace, WriteFault::kFolderNotWritable}) {
    InjectWriteFaultForTests(fault);
    EXPECT_FALSE(WriteFileWhole(target_, "a much longer content that never lands").ok);
    EXPECT_FALSE(CopyFileWhole(folder_ / "source.txt", target_).ok);
    InjectWriteFaultForTests(WriteFault::kNone);
    EXPECT_EQ(Read(other), "copied");
  }
  EXPECT_EQ(Entries(), 3u);  // no temporary file left
  // Only root can give the file to another user. With the target removed, "other" has a single
  // name, so this part checks the owner rule alone and expects uid 4321 to remain.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(other.c_str(), 4321, 4321), 0);
    fs::remove(target_);
    ASSERT_TRUE(WriteFileWhole(other, "theirs").ok);
    struct stat info {};
    ASSERT_EQ(::stat(other.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(Read(other), "theirs");
  }
}

// The child exits at once and is reaped, so its pid names a process known to be gone. The next
// write in the folder removes a temporary file carrying that pid. It keeps one carrying the
// parent's pid, which is alive, a name without the pid-and-suffix shape, and the kept copy.
TEST_F(FileWritingTest, RemovesTemporaryFilesThatKilledWritersLeft) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const fs::path folder = folder_ / "left-behind";
  fs::create_directories(folder);
  const fs::path stale = folder / (".rvkrun-write-" + std::to_string(child) + "-abcdef");
  const fs::path live = folder / (".rvkrun-write-" + std::to_string(::getppid()) + "-abcdef");
  const fs::path unrelated = folder / ".rvkrun-write-notes";
  // The old content an in-place write kept: after a crash possibly the only whole copy, never removed.
  const fs::path kept = folder / (".rvkrun-kept-" + std::to_string(child) + "-abcdef");
  for (const fs::path& path : {stale, live, unrelated, kept}) std::ofstream(path) << "left";
  ASSERT_TRUE(WriteFileWhole(folder / "data.txt", "x").ok);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(unrelated));
  EXPECT_TRUE(fs::exists(kept));
}

// The path is resolved once: a folder swapped for a link to the registry store's folder after the target was
// resolved receives nothing, and the store's own files are refused however they are named.
TEST_F(FileWritingTest, WritesThroughTheFolderItResolvedAndNeverIntoTheRegistryStore) {
  // The store is pointed at config/registry.reg. The hook runs after the target is resolved and
  // swaps folder "d" for a link to the store folder; the write must still land in the folder it
  // resolved, now "d.old", and the store must keep "store".
  const fs::path storeFolder = folder_ / "config";
  fs::create_directories(storeFolder);
  const ScopedRegistry registry((storeFolder / "registry.reg").string());
  std::ofstream(storeFolder / "registry.reg") << "store";
  fs::create_directories(folder_ / "d");
  swap_ = {folder_ / "d", storeFolder};
  OnResolvedForTests([] {
    fs::rename(swap_.first, swap_.first.string() + ".old");
    fs::create_directory_symlink(swap_.second, swap_.first);
  });
  const WriteResult raced = WriteFileWhole(folder_ / "d" / "registry.reg", "replaced");
  OnResolvedForTests(nullptr);
  EXPECT_TRUE(raced.ok) << raced.message;
  EXPECT_EQ(Read(storeFolder / "registry.reg"), "store");
  EXPECT_EQ(Read(folder_ / "d.old" / "registry.reg"), "replaced");

  fs::create_hard_link(storeFolder / "registry.reg", folder_ / "hard.reg");
  // Each path reaches the store another way: directly, through the linked folder, through a hard
  // link, and as a ".tmp" sibling. Each write must be flagged as the store, and each copy must
  // fail.
  for (const fs::path& path : {storeFolder / "registry.reg", folder_ / "d" / "registry.reg", folder_ / "hard.reg",
                               storeFolder / "registry.reg.tmp"}) {
    const WriteResult refused = WriteFileWhole(path, "replaced");
    EXPECT_TRUE(refused.registryStore) << path;
    EXPECT_FALSE(CopyFileWhole(target_, path).ok) << path;
  }
  EXPECT_EQ(Read(storeFolder / "registry.reg"), "store");
}

// A folder is not a regular file, and the parent folders of a path are not created, so both writes
// fail.
TEST_F(FileWritingTest, RefusesAFolderAndAMissingFolder) {
  EXPECT_FALSE(WriteFileWhole(folder_, "x").ok);
  EXPECT_FALSE(WriteFileWhole(folder_ / "missing" / "f.txt", "x").ok);
}

}  // namespace
}  // namespace rvk::platform
