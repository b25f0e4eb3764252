// The payload of packaged executables: the program's hex text, attachment names, damaged payloads, the ELF image.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <string>

#include "lang/text/utf.h"
#include "library/encodings/cp932.h"
#include "platform/self_process.h"
#include "runtime/command_line.h"
#include "runtime/executable_image.h"
#include "runtime/packaged_program.h"
#include "runtime/payload_format.h"

namespace rvk::runtime {
namespace {

TEST(PayloadTest, ProgramTextRoundTrips) {
  const struct {
    Text written;
    Text read;  // line breaks come back as CR LF
  } cases[] = {
      {u"", u""},
      {u"「こんにちは」と表示", u"「こんにちは」と表示"},
      {u"a\r\nb\nc\rd", u"a\r\nb\r\nc\r\nd"},
      {u"ｱｲｳｴｵ　ﾊﾟﾝ", u"ｱｲｳｴｵ　ﾊﾟﾝ"},  // half-width katakana: one byte each
      {u"ｶ漢ｶ\tA~", u"ｶ漢ｶ\tA~"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::string digits = EncodeProgramText(c.written, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(DecodeProgramText(digits), c.read);
  }
}

TEST(PayloadTest, DigitsAreReversedUpperCaseCodes) {
  std::string error;
  // "A" 41, line break 04, "あ" 82A0: "41" "04" "82A0" reversed.
  EXPECT_EQ(EncodeProgramText(u"A\r\nあ", error), "0A2840" "14");
  // A text written elsewhere: ｱ (B1) is one byte, not the lead of a pair.
  EXPECT_EQ(DecodeProgramText("1B0A28"), u"あｱ");
  EXPECT_EQ(DecodeProgramText("14zz"), u"A");  // reading stops at the first non-digit
  EXPECT_EQ(EncodeProgramText(u"ok\n😀", error), "");
  EXPECT_EQ(error, "line 2 holds a character that CP932 cannot hold (U+D83D)");
}

TEST(PayloadTest, AttachmentNamesAreBareAndPlain) {
  const struct {
    Text written;
    std::optional<Text> name;
  } cases[] = {
      {u"pic.bmp", u"pic.bmp"},
      {u"C:\\data\\pic.bmp", u"pic.bmp"},
      {u"../../.bashrc", u".bashrc"},
      {u"a/b\\c", u"c"},
      {u"..", std::nullopt},
      {u"x/..", std::nullopt},
      {u".", std::nullopt},
      {u"", std::nullopt},
      {u"dir/", std::nullopt},
      {u"bad\nname", std::nullopt},
      {Text(255, u'a'), Text(255, u'a')},
      {Text(256, u'a'), std::nullopt},
      {Text(85, u'あ'), Text(85, u'あ')},  // 255 bytes in UTF-8
      {Text(86, u'あ'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeAttachmentName(c.written), c.name) << text::ToUtf8(c.written);
}

std::string Block(const std::string& name, const std::string& data) {
  return BlockHeader(name, data.size()) + data + std::string(kBlockEnd);
}

TEST(PayloadTest, ReadsBlocksAndStopsAtDamage) {
  const std::string digits = "14";  // "A"
  const std::string good = "INFO:" + digits + Block("a.txt", "one/END/two") + "junk" + Block("b,c.bin", "") + "tail";
  const std::optional<Payload> payload = ParsePayload(good);
  ASSERT_TRUE(payload);
  EXPECT_EQ(payload->programDigits, digits);
  ASSERT_EQ(payload->blocks.size(), 2u);
  EXPECT_EQ(good.substr(payload->blocks[0].offset, payload->blocks[0].length), "one/END/two");
  EXPECT_EQ(payload->blocks[1].name, u"b,c.bin");  // the length follows the last comma
  EXPECT_TRUE(payload->problems.empty());

  EXPECT_FALSE(ParsePayload("no payload here"));
  const struct {
    std::string bytes;
    size_t blocks;
  } damaged[] = {
      {"INFO:14//FILE:a,10/\\short", 0},                  // cut short
      {"INFO:14//FILE:a,3/\\abc", 0},                     // no end mark
      {"INFO:14//FILE:a,x/\\abc/END/", 0},                // no length
      {"INFO:14//FILE:a,99999999999999999999/\\", 0},     // a length beyond any file
      {"INFO:14//FILE:a,-1/\\/END/", 0},
      {"INFO:14//FILE:a,1" + std::string(5000, '1'), 0},  // a header without end
      {"INFO:14" + Block("a", "x") + "//FILE:b,5/\\xy", 1},
  };
  for (const auto& c : damaged) {
    const std::optional<Payload> read = ParsePayload(c.bytes);
    ASSERT_TRUE(read) << c.bytes;
    EXPECT_EQ(read->blocks.size(), c.blocks) << c.bytes;
    EXPECT_EQ(read->problems.size(), 1u) << c.bytes;
  }
  const std::optional<Payload> traversal = ParsePayload("INFO:" + Block("../../.bashrc", "x") + Block("..", "y"));
  ASSERT_TRUE(traversal);
  EXPECT_EQ(traversal->blocks[0].name, u".bashrc");
  EXPECT_FALSE(traversal->blocks[1].name);
}

TEST(PayloadTest, ElfImageEndsBeforeAnAppendedPayload) {
  MappedFile self(platform::ExecutablePath());
  ASSERT_TRUE(self.ok()) << self.error();
  const std::optional<uint64_t> end = ElfImageEnd(self.bytes());
  ASSERT_TRUE(end);
  EXPECT_EQ(*end, self.bytes().size());  // this test executable carries nothing after its image

  // A small image: the header, one section of 16 bytes at 128, the section table at 200.
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_shoff = 200;
  header.e_shnum = 2;
  header.e_shentsize = sizeof(Elf64_Shdr);
  Elf64_Shdr sections[2]{};
  sections[1].sh_type = SHT_PROGBITS;
  sections[1].sh_offset = 128;
  sections[1].sh_size = 16;
  std::string image(200 + sizeof sections, '\0');
  std::memcpy(image.data(), &header, sizeof header);
  std::memcpy(image.data() + 200, sections, sizeof sections);
  EXPECT_EQ(ElfImageEnd(image), image.size());
  EXPECT_EQ(ElfImageEnd(image + "INFO:14" + Block("x", "y")), image.size());
  EXPECT_FALSE(ElfImageEnd(image.substr(0, 250)));  // the section table runs past the end
  sections[1].sh_size = 1 << 20;                    // a section beyond the end
  std::memcpy(image.data() + 200, sections, sizeof sections);
  EXPECT_FALSE(ElfImageEnd(image));
  EXPECT_FALSE(ElfImageEnd("MZ not an ELF file"));
}

TEST(PayloadTest, PackOptions) {
  CommandLine line = ParseCommandLine({"--pack", "game.rvk", "pictures/", "-o", "game", "a.wav"});
  EXPECT_TRUE(line.pack);
  EXPECT_EQ(line.packInputs, (std::vector<std::string>{"game.rvk", "pictures/", "a.wav"}));
  EXPECT_EQ(line.packOutput, "game");
  EXPECT_FALSE(ParseCommandLine({"--pack", "game.rvk"}).error.empty());  // no output
  EXPECT_FALSE(ParseCommandLine({"--pack", "-o", "x"}).error.empty());   // no program
  EXPECT_EQ(ParseCommandLine({"--unpack", "game"}).unpackFile, "game");
  EXPECT_FALSE(ParseCommandLine({"--unpack"}).error.empty());
}

}  // namespace
}  // namespace rvk::runtime
