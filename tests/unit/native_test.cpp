// Native calls: library names, structure layouts, guarded buffers, rounding; plug-in name keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "lang/engine/lists.h"
#include "lang/text/utf.h"
#include "native/guarded_memory.h"
#include "native/plugins.h"
#include "native/shared_library.h"
#include "native/structure_block.h"

namespace rvk::native {
namespace {

TEST(NativeTest, LibraryNamesTheWindowsWayAndTheLinuxWay) {
  const struct {
    std::string written;
    std::vector<std::string> files;
  } cases[] = {
      {"user.dll", {"user.so", "libuser.so", "user.dll"}},
      {"rvkpaper.DLL", {"rvkpaper.so", "librvkpaper.so", "rvkpaper.DLL"}},
      {"/opt/x/Parts.dll", {"/opt/x/Parts.so", "/opt/x/libParts.so", "/opt/x/Parts.dll"}},
      {"libc.so.6", {"libc.so.6"}},
      {"x", {"x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LibraryFileNames(c.written), c.files) << c.written;
}

Text Structure(const std::vector<std::pair<Text, Text>>& members, TextView total) {
  Text dictionary;
  std::vector<Text> keys, sizes;
  for (const auto& [name, size] : members) {
    keys.push_back(name);
    sizes.push_back(size);
  }
  dictionary = engine::DictSet(dictionary, u"__Keys", engine::ItemsToList(keys, u","));
  dictionary = engine::DictSet(dictionary, u"__Size", engine::ItemsToList(sizes, u","));
  if (!total.empty()) dictionary = engine::DictSet(dictionary, u"__Total", total);
  return dictionary;
}

TEST(NativeTest, StructuresAreLaidOutAsTheCompilerLaysThemOut) {
  const struct {
    std::vector<std::pair<Text, Text>> members;
    std::vector<size_t> offsets;
    size_t size;
  } cases[] = {
      {{{u"a", u"4"}, {u"%b", u"8"}}, {0, 8}, 16},           // the double waits for its alignment
      {{{u"one", u"1"}, {u"two", u"2"}, {u"four", u"4"}}, {0, 2, 4}, 8},
      {{{u"$t", u"3"}, {u"i", u"4"}}, {0, 4}, 8},
      {{{u"c", u"1"}, {u"@p", u"4"}}, {0, 8}, 16},            // a nested structure's address is pointer-sized
      {{{u"#b", u"5"}, {u"!f", u"4"}, {u"c", u"1"}}, {0, 8, 12}, 16},
      {{{u"odd", u"3"}, {u"x", u"1"}}, {0, 3}, 4},
  };
  for (const auto& c : cases) {
    const std::optional<StructureLayout> layout = LayOutStructure(Structure(c.members, u"1"));
    ASSERT_TRUE(layout);
    std::vector<size_t> offsets;
    for (const MemberLayout& member : layout->members) offsets.push_back(member.offset);
    EXPECT_EQ(offsets, c.offsets) << text::ToUtf8(c.members.front().first);
    EXPECT_EQ(layout->size, c.size) << text::ToUtf8(c.members.front().first);
  }
  // A larger __Total is kept; none, or 0, is no structure.
  EXPECT_EQ(LayOutStructure(Structure({{u"a", u"4"}}, u"64"))->size, 64u);
  EXPECT_FALSE(LayOutStructure(Structure({{u"a", u"4"}}, u"")));
  EXPECT_FALSE(LayOutStructure(Structure({{u"a", u"4"}}, u"0")));
}

TEST(NativeTest, MembersReadBackAsTheLanguageReadsThem) {
  Text dictionary = Structure({{u"w", u"2"}, {u"$s", u"6"}, {u"%d", u"8"}, {u"big", u"8"}}, u"1");
  dictionary = engine::DictSet(dictionary, u"w", u"-1");
  dictionary = engine::DictSet(dictionary, u"$s", u"toolongtext");
  dictionary = engine::DictSet(dictionary, u"%d", u"0.25");
  dictionary = engine::DictSet(dictionary, u"big", u"-5");
  const std::unique_ptr<StructureBlock> block = StructureBlock::Build(dictionary);
  ASSERT_TRUE(block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block->address()) + 2, 6), std::string("toolo\0", 6));
  const Text back = block->ReadBack(dictionary);
  EXPECT_EQ(engine::DictGet(back, u"w"), u"65535");  // two bytes FF FF, unsigned
  EXPECT_EQ(engine::DictGet(back, u"$s"), u"toolo");
  EXPECT_EQ(engine::DictGet(back, u"%d"), u"0.25");
  EXPECT_EQ(engine::DictGet(back, u"big"), u"-5");  // eight bytes hold a signed number
}

TEST(NativeTest, GuardedBlocksFaultPastTheirEndsInsteadOfCorrupting) {
  GuardedBlock block(10);
  ASSERT_TRUE(block.ok());
  EXPECT_TRUE(RunGuarded([&] { std::memset(block.data(), 'x', 10); }));
  // Up to the 16-byte alignment the block's own room takes it; past that is the guard page.
  EXPECT_TRUE(RunGuarded([&] { std::memset(block.data(), 'x', 16); }));
  volatile uint8_t* past = block.data() + 16;
  EXPECT_FALSE(RunGuarded([&] { *past = 1; }));
  volatile uint8_t* before = block.data() - 4096 - 1;
  EXPECT_FALSE(RunGuarded([&] { *before = 1; }));
  EXPECT_TRUE(GuardedBlock(0).ok());
  // A fault inside a nested guarded call ends only that one.
  bool innerFailed = false;
  EXPECT_TRUE(RunGuarded([&] { innerFailed = !RunGuarded([&] { *past = 1; }); }));
  EXPECT_TRUE(innerFailed);
}

TEST(NativeTest, WholeNumbersRoundHalfToEvenAndStayInRange) {
  EXPECT_EQ(WholeNumber(2.5), 2);
  EXPECT_EQ(WholeNumber(3.5), 4);
  EXPECT_EQ(WholeNumber(-2.5), -2);
  EXPECT_EQ(WholeNumber(1e30), INT64_MAX);
  EXPECT_EQ(WholeNumber(-1e30), INT64_MIN);
  EXPECT_EQ(WholeNumber(std::nan("")), 0);
}

TEST(NativeTest, PlugInNamesCompareAcrossWidthAndCase) {
  EXPECT_EQ(PluginObjects::Key(u"ＦＴＰ"), PluginObjects::Key(u"ftp"));
  EXPECT_EQ(PluginObjects::Key(u"ｍａｉｌ"), PluginObjects::Key(u"MAIL"));
  EXPECT_NE(PluginObjects::Key(u"メール"), PluginObjects::Key(u"メモリ"));
}

}  // namespace
}  // namespace rvk::native
