// The registry store: the .reg text form, reading and writing the file, and the store's own files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lang/text/utf.h"
#include "platform/registry_store.h"

namespace rvk::platform {
namespace {

namespace fs = std::filesystem;
using Kind = RegistryValue::Kind;

// Most tests read and write values under this one key.
constexpr TextView kKey = u"HKEY_CURRENT_USER\\Software\\Test";

// Reads raw bytes, so byte-order marks and line ends are compared exactly as written.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the whole file with the given bytes, truncating anything already there.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied at once, since the pointer getenv returns may not outlive a later
  // setenv. A null value unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Puts back the old value, or unsets the variable if it had none. name_ is only a pointer, so
  // the name must outlive the object; every caller here passes a string literal.
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Each test gets a fresh temporary folder, and RVKRUN_REGISTRY points the store at a file two
// folders below it that do not exist yet, so the tests start from a missing store and missing
// folders.
class RegistryStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rvk-registry-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so it needs the string's own writable buffer. If it
    // fails, the ASSERT ends SetUp and the test is skipped.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    store_ = dir_ / "config" / "rvkrun" / "registry.reg";
    // The optional lets the variable be set once the path is known and restored in TearDown before
    // the folder goes.
    env_.emplace("RVKRUN_REGISTRY", store_.c_str());
  }
  void TearDown() override {
    env_.reset();
    fs::remove_all(dir_);
  }

  fs::path dir_;
  fs::path store_;
  std::optional<ScopedEnv> env_;
};

// Every kind of value must survive Serialize and then Parse unchanged, including a zero inside a
// string, a lone surrogate, quotes, backslashes and the empty (default) name.
TEST(RegistryDataTest, EveryKindOfValueSurvivesTheRoundTrip) {
  const struct {
    const char16_t* name;
    RegistryValue value;
  } cases[] = {
      {u"plain", RegistryValue::String(u"115")},
      {u"quotes and backslashes", RegistryValue::String(u"C:\\a \"b\"\\")},
      {u"line breaks", RegistryValue::String(u"one\r\ntwo\ttab")},
      {u"empty", RegistryValue::String(u"")},
      {u"japanese", RegistryValue::String(u"保護機能　設定")},
      {u"outside the basic plane", RegistryValue::String(u"\U0001F600")},
      {u"lone surrogate", RegistryValue::String(Text(1, u'\xD800') + u"x")},
      {u"zero inside", RegistryValue::String(Text(u"a\0b", 3))},
      {u"dword", RegistryValue::Dword(42)},
      {u"dword max", RegistryValue::Dword(0xFFFFFFFF)},
      {u"other type", RegistryValue{Kind::kOther, u"hex(2):41,00,00,00", 0}},
      {u"name \"with\" \\ marks", RegistryValue::String(u"v")},
      {u"", RegistryValue::String(u"the default value")},
  };
  RegistryData data;
  for (const auto& c : cases) ASSERT_TRUE(data.Set(kKey, c.name, c.value));
  const RegistryData again = RegistryData::Parse(data.Serialize());
  for (const auto& c : cases) {
    const RegistryValue* found = again.Find(kKey, c.name);
    ASSERT_NE(found, nullptr) << text::ToUtf8(c.name);
    EXPECT_EQ(*found, c.value) << text::ToUtf8(c.name);
  }
  // Writing what was read gives the same bytes, so the text form is stable.
  EXPECT_EQ(again.Serialize(), data.Serialize());
}

// Values keep the order in which they were set ("say" comes before "Count"). The empty name is
// written as @, quotes and backslashes are escaped and dwords are eight lower-case hex digits (42
// gives 0000002a). A string with a line break is written as hex(1) bytes, since a quoted line
// cannot hold it. A blank line follows the header and each key.
TEST(RegistryDataTest, WritesTheRegTextForm) {
  RegistryData data;
  data.Set(u"HKEY_CURRENT_USER\\Software\\RVKScript\\Secure", u"Key", RegistryValue::String(u"115"));
  data.Set(kKey, u"say \"hi\"", RegistryValue::String(u"C:\\dir\\"));
  data.Set(kKey, u"Count", RegistryValue::Dword(42));
  data.Set(kKey, u"", RegistryValue::String(u"default"));
  data.Set(kKey, u"Lines", RegistryValue::String(u"a\r\n"));
  EXPECT_EQ(data.Serialize(),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\RVKScript\\Secure]\n"
            "\"Key\"=\"115\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Test]\n"
            "\"say \\\"hi\\\"\"=\"C:\\\\dir\\\\\"\n"
            "\"Count\"=dword:0000002a\n"
            "@=\"default\"\n"
            "\"Lines\"=hex(1):61,00,0d,00,0a,00,00,00\n"
            "\n");
}

TEST(RegistryDataTest, ReadsFilesWrittenElsewhere) {
  // This text mixes what other tools write: a UTF-8 byte-order mark, a REGEDIT4 header, a comment,
  // a value before any key, a trailing backslash on a key, blanks around =, a value continued on
  // the next line, a deletion with -, a second value of the same name, a deleted key with values
  // under it, a key repeated in other letter case, and a line of nothing.
  const std::string utf8 =
      "\xEF\xBB\xBFREGEDIT4\r\n"
      "; a comment\r\n"
      "\"before any key\"=\"ignored\"\r\n"
      "[HKEY_CURRENT_USER\\Software\\Test\\]\r\n"
      "\"Text\" = \"a\\\\b\"\r\n"
      "\"Big\"=dword:FFFFFFFF\r\n"
      "\"Wrapped\"=hex(1):61,00,62,00,\\\r\n"
      "  63,00,00,00\r\n"
      "\"Gone\"=-\r\n"
      "\"Text\"=\"last one wins\"\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Deleted]\r\n"
      "\"x\"=\"ignored\"\r\n"
      "[hkey_current_user\\software\\test]\r\n"
      "\"Merged\"=\"yes\"\r\n"
      "a line that means nothing\r\n";
  const RegistryData data = RegistryData::Parse(utf8);
  // Names match without case, and the later "Text" line replaced the earlier value.
  EXPECT_EQ(data.Find(kKey, u"text")->text, u"last one wins");
  EXPECT_EQ(data.Find(kKey, u"Big")->dword, 0xFFFFFFFFu);
  EXPECT_EQ(data.Find(kKey, u"Wrapped")->text, u"abc");
  EXPECT_EQ(data.Find(kKey, u"Merged")->text, u"yes");
  EXPECT_EQ(data.Find(kKey, u"Gone"), nullptr);
  EXPECT_EQ(data.Find(kKey, u"before any key"), nullptr);
  EXPECT_FALSE(data.HasKey(u"HKEY_CURRENT_USER\\Software\\Deleted"));
  // A replaced value keeps its first place, so Text stays first although it was set again.
  EXPECT_EQ(data.ValueNames(kKey), (std::vector<Text>{u"Text", u"Big", u"Wrapped", u"Merged"}));

  // An export in UTF-16LE with its byte-order mark.
  const Text wide = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n\"名前\"=\"値\"\r\n";
  // Builds UTF-16LE bytes by hand: the FF FE mark, then each unit low byte first.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  EXPECT_EQ(RegistryData::Parse(bytes).Find(kKey, u"名前")->text, u"値");
}

// Continuation lines end where the file does, lose the blanks before their backslash, and never join into a quoted
// text or a deletion; whatever is read, the store written from it reads back the same.
TEST(RegistryDataTest, ContinuedDataReadsBackTheSame) {
  // Each case is read under this key header.
  const std::string key = "[HKEY_CURRENT_USER\\Software\\Test]\n";
  const struct {
    std::string lines;
    const char16_t* read;  // nullptr: the value is skipped
  } cases[] = {
      {"\"V\"=hex(2):41,00,\\", u"hex(2):41,00,"},
      {"\"V\"=hex(2):41,00, \\\n\n\"W\"=\"w\"", u"hex(2):41,00,"},
      {"\"V\"=\\\n\"W\"=\"w\"", nullptr},
      {"\"V\"=\\\n-", nullptr},
  };
  // Cases, in order: a continuation at the end of the file just ends the value; the blank before a
  // backslash is dropped and a blank line ends the continuation; a continuation that would join a
  // quoted text or a - deletion drops the value instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const RegistryData data = RegistryData::Parse(key + c.lines);
    const RegistryValue* value = data.Find(kKey, u"V");
    if (c.read) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->text, c.read);
    } else {
      EXPECT_EQ(value, nullptr);
    }
    const std::string written = data.Serialize();
    // Reading the written store back and writing it again must give the same bytes.
    EXPECT_EQ(RegistryData::Parse(written).Serialize(), written);
  }
}

// Key names are literal: ".." is a subkey called "..", and a key exists when it has values or keys
// below it. Software\AB does not match by prefix. Subkeys are listed in the order they were made.
TEST(RegistryDataTest, KeysAreLiteralPathsComparedWithoutCase) {
  RegistryData data;
  ASSERT_TRUE(data.Set(u"HKEY_CURRENT_USER\\Software\\A\\B", u"v", RegistryValue::String(u"1")));
  ASSERT_TRUE(data.CreateKey(u"HKEY_CURRENT_USER\\Software\\A\\C\\D"));
  ASSERT_TRUE(data.Set(u"HKEY_CURRENT_USER\\Software\\A\\..", u"v", RegistryValue::String(u"2")));
  EXPECT_TRUE(data.HasKey(u"hkey_current_user\\software\\a"));  // only keys below it exist
  EXPECT_TRUE(data.HasKey(u"HKEY_CURRENT_USER\\Software\\A\\C"));
  EXPECT_FALSE(data.HasKey(u"HKEY_CURRENT_USER\\Software\\AB"));
  EXPECT_EQ(data.SubKeyNames(u"HKEY_CURRENT_USER\\Software\\A"), (std::vector<Text>{u"B", u"C", u".."}));
  EXPECT_EQ(data.Find(u"HKEY_CURRENT_USER\\Software", u"v"), nullptr);  // ".." climbs nowhere

  // What the file cannot carry is refused, not mangled.
  EXPECT_FALSE(data.Set(u"HKEY_CURRENT_USER\\Software\\A\nB", u"v", RegistryValue::String(u"")));
  EXPECT_FALSE(data.Set(kKey, u"new\r\nline", RegistryValue::String(u"")));
  EXPECT_FALSE(data.CreateKey(u""));

  // Remove matches the name without case ("V" against "v") and returns false once nothing is left
  // to remove.
  EXPECT_TRUE(data.Remove(u"HKEY_CURRENT_USER\\Software\\A\\B", u"V"));
  EXPECT_FALSE(data.Remove(u"HKEY_CURRENT_USER\\Software\\A\\B", u"V"));
  // Removing a key removes every key below it and leaves its sibling B.
  EXPECT_TRUE(data.RemoveKey(u"HKEY_CURRENT_USER\\Software\\A\\C"));
  EXPECT_FALSE(data.HasKey(u"HKEY_CURRENT_USER\\Software\\A\\C\\D"));
  EXPECT_TRUE(data.HasKey(u"HKEY_CURRENT_USER\\Software\\A\\B"));
}

// A missing store loads as empty data. Read gives no value and no error, and no folder is created.
TEST_F(RegistryStoreTest, AMissingStoreReadsEmptyAndReadingCreatesNothing) {
  RegistryStore store;
  std::string error;
  ASSERT_TRUE(store.Load(&error).has_value());
  EXPECT_EQ(store.Read(kProtectionKey, kProtectionValueName, &error), std::nullopt);
  EXPECT_EQ(error, "");
  EXPECT_FALSE(fs::exists(store_.parent_path()));
}

// Writes create the missing folders. The store's folder must be 0700 and the file 0600, and a name
// with a line break is refused with a message.
TEST_F(RegistryStoreTest, WritesMakePrivateFoldersAndFilesAndReadBack) {
  RegistryStore store;
  std::string error;
  ASSERT_TRUE(store.WriteString(kKey, u"Name", u"値 \"1\"", &error)) << error;
  ASSERT_TRUE(store.WriteDword(kKey, u"Count", 7, &error)) << error;
  EXPECT_EQ(store.Read(kKey, u"name")->text, u"値 \"1\"");
  EXPECT_EQ(store.Read(kKey, u"Count")->dword, 7u);
  EXPECT_TRUE(store.DeleteValue(kKey, u"Name", &error));
  // Deleting a value that is gone counts as success.
  EXPECT_TRUE(store.DeleteValue(kKey, u"Name", &error));  // already gone: nothing to do
  EXPECT_EQ(store.Read(kKey, u"Name"), std::nullopt);
  EXPECT_FALSE(store.WriteString(kKey, u"bad\nname", u"", &error));
  EXPECT_NE(error, "");

  struct stat info {};
  ASSERT_EQ(stat(store_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(store_.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// The hard link keeps the old file. If the store were rewritten in place, the link would show the
// new bytes. Afterwards the folder must hold only registry.reg, with no temporary or lock file
// left behind.
TEST_F(RegistryStoreTest, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  RegistryStore store;
  ASSERT_TRUE(store.WriteString(kKey, u"Old", u"1"));
  const std::string before = ReadBytes(store_);
  // A reader holding the old file keeps seeing the whole old store: the new one is renamed into place.
  const fs::path held = dir_ / "held";
  fs::create_hard_link(store_, held);
  ASSERT_TRUE(store.WriteString(kKey, u"New", u"2"));
  EXPECT_EQ(ReadBytes(held), before);
  EXPECT_NE(ReadBytes(store_), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(store_.parent_path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"registry.reg"}));
}

// The lock is the store's folder: nothing a program can put beside the store blocks writing it.
TEST_F(RegistryStoreTest, NothingPutBesideTheStoreBlocksItsWrites) {
  RegistryStore store;
  ASSERT_TRUE(store.WriteString(kKey, u"v", u"1"));
  // A folder named like the lock file, with something inside it, must not stop the write.
  fs::create_directories(store_.parent_path() / "registry.reg.lock" / "inside");
  std::string error;
  EXPECT_TRUE(store.WriteString(kKey, u"v", u"2", &error)) << error;
  EXPECT_EQ(store.Read(kKey, u"v")->text, u"2");
}

// A FIFO at the store path makes Load fail with "not a regular file" and writing refused. lstat
// checks that the FIFO is still there and was not replaced.
TEST_F(RegistryStoreTest, AStoreThatIsNoRegularFileIsNeitherReadNorReplaced) {
  fs::create_directories(store_.parent_path());
  ASSERT_EQ(mkfifo(store_.c_str(), 0600), 0);
  RegistryStore store;
  std::string error;
  EXPECT_EQ(store.Load(&error), std::nullopt);  // at once: a pipe without a writer never holds the open
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(store.WriteString(kKey, u"v", u"1", &error));
  struct stat info {};
  ASSERT_EQ(lstat(store_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Six processes each make 15 writes of distinct names, each through its own store object. If any
// write lost another, there would be fewer than 6 * 15 + 1 = 91 names at the end.
TEST_F(RegistryStoreTest, ConcurrentWritersLoseNothing) {
  RegistryStore store;
  ASSERT_TRUE(store.WriteString(kKey, u"start", u"0"));
  constexpr int kWriters = 6, kWrites = 15;
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      for (int i = 0; i < kWrites; ++i) {
        const Text name = text::FromAscii("w" + std::to_string(writer) + "-" + std::to_string(i));
        // The write comes first so that every write is still tried after one has failed.
        ok = RegistryStore().WriteString(kKey, name, u"x") && ok;
      }
      // _exit leaves the child at once, without running the test framework's or the parent's exit
      // handlers.
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::optional<RegistryData> data = store.Load();
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->ValueNames(kKey).size(), static_cast<size_t>(kWriters * kWrites + 1));
}

// A folder at the store path makes both Load and a write fail with a message, and the folder
// stays.
TEST_F(RegistryStoreTest, AStoreThatCannotBeReadIsNeverReplaced) {
  fs::create_directories(store_);  // a folder where the file should be
  RegistryStore store;
  std::string error;
  EXPECT_FALSE(store.Load(&error).has_value());
  EXPECT_NE(error, "");
  error.clear();
  EXPECT_FALSE(store.WriteString(kKey, u"v", u"1", &error));
  EXPECT_NE(error, "");
  EXPECT_TRUE(fs::is_directory(store_));
}

// A write through a symbolic link changes the file it names, keeps the values already there and
// leaves the link a link.
TEST_F(RegistryStoreTest, AWriteThroughALinkChangesTheFileItNames) {
  const fs::path real = dir_ / "real.reg";
  WriteBytes(real, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Test]\n\"Kept\"=\"yes\"\n");
  fs::create_directories(store_.parent_path());
  fs::create_symlink(real, store_);
  ASSERT_TRUE(RegistryStore().WriteString(kKey, u"Added", u"1"));
  EXPECT_TRUE(fs::is_symlink(store_));
  const RegistryData data = RegistryData::Parse(ReadBytes(real));
  EXPECT_EQ(data.Find(kKey, u"Kept")->text, u"yes");
  EXPECT_EQ(data.Find(kKey, u"Added")->text, u"1");
}

// Own files are the store, its lock, its temporary names (registry.reg plus a suffix, whether they
// exist or not), other spellings of its path and links to it; registry.rega and other.reg are not.
// Holding folders are the store's folder and every folder above it up to /, with or without a
// trailing slash. config2 is not one, though its name starts like config.
TEST_F(RegistryStoreTest, TellsTheStoresOwnFilesAndTheFoldersHoldingThem) {
  ASSERT_TRUE(RegistryStore().WriteString(kKey, u"v", u"1"));
  const fs::path folder = store_.parent_path();
  fs::create_symlink(store_, dir_ / "link.reg");
  fs::create_hard_link(store_, dir_ / "hard.reg");
  WriteBytes(dir_ / "other.reg", "");
  const struct {
    fs::path path;
    bool own;
    bool holds;
  } cases[] = {
      {store_, true, false},
      {folder / "registry.reg.lock", true, false},
      {folder / "registry.reg.Ab12Cd", true, false},       // a temporary file, existing or not
      {folder / "sub" / ".." / "registry.reg", true, false},
      {dir_ / "link.reg", true, false},
      {dir_ / "hard.reg", true, false},
      {dir_ / "other.reg", false, false},
      {folder / "registry.rega", false, false},
      {folder / "notes.txt", false, false},
      {folder, false, true},
      {fs::path(folder.string() + "/"), false, true},
      {dir_, false, true},
      {"/", false, true},
      {dir_ / "config2", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsRegistryStoreFile(c.path), c.own) << c.path;
    EXPECT_EQ(HoldsRegistryStore(c.path), c.holds) << c.path;
  }
  // Relative paths mean the current folder.
  const fs::path previous = fs::current_path();
  // The working folder is put back afterwards, since the EXPECTs do not stop the test early and
  // later tests must not see the change.
  fs::current_path(folder);
  EXPECT_TRUE(IsRegistryStoreFile("registry.reg"));
  EXPECT_TRUE(HoldsRegistryStore(".."));
  fs::current_path(previous);
}

// RVKRUN_REGISTRY comes first, then XDG_CONFIG_HOME only if it is absolute, then HOME/.config.
// Each inner block restores its variables when it ends.
TEST(RegistryStorePathTest, OverrideThenXdgThenHome) {
  const ScopedEnv home("HOME", "/home/someone");
  {
    const ScopedEnv own("RVKRUN_REGISTRY", "/tmp/x.reg");
    const ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(RegistryStorePath(), "/tmp/x.reg");
  }
  // RVKRUN_REGISTRY stays unset for the rest of the test, so the later cases fall through to the
  // next rule.
  const ScopedEnv own("RVKRUN_REGISTRY", nullptr);
  {
    const ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(RegistryStorePath(), "/cfg/rvkrun/registry.reg");
  }
  {
    const ScopedEnv xdg("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
    EXPECT_EQ(RegistryStorePath(), "/home/someone/.config/rvkrun/registry.reg");
  }
  const ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(RegistryStorePath(), "/home/someone/.config/rvkrun/registry.reg");
}

}  // namespace
}  // namespace rvk::platform
