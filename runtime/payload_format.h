// The payload a packaged executable carries after its executable image: the program text and attached files.
//
//   INFO:<program digits>//FILE:<name>,<length>/\<length bytes>/END/ … further blocks … <tail>
//
// The program digits are the program text in CP932 with each line break as U+0004, every character's code in
// upper-case hexadecimal (two digits for a one-byte code, four for a two-byte code), the whole string reversed.
// Block names are CP932. Names beginning with kReservedPrefix are the runtime's own (the GUI module) and never
// extracted as the program's attachments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/text/text.h"

namespace rvk::runtime {

inline constexpr std::string_view kPayloadMark = "INFO:";
inline constexpr std::string_view kReservedPrefix = ".rvkrun-";
inline constexpr std::string_view kGuiModuleAttachment = ".rvkrun-gui.so";
// Written when a payload would otherwise have no file block, which the format requires.
inline constexpr std::string_view kEmptyAttachment = ".rvkrun-end";

// The program digits of `program`; empty with `error` (which line, which character) when a character has no
// CP932 code.
std::string EncodeProgramText(TextView program, std::string& error);
// The program text of `digits`: line breaks come back as CR LF. Codes whose first byte is a lead byte of CP932
// take four digits; every other code (half-width katakana included) two. Reading stops at the first character
// that is no hexadecimal digit.
Text DecodeProgramText(std::string_view digits);

// The file name an attachment is extracted under: the part after the last "/" or "\"; none for "", ".", "..",
// a name holding a NUL or a control character, or one longer than 255 bytes.
std::optional<Text> SafeAttachmentName(TextView written);

struct PayloadBlock {
  Text writtenName;           // as the block names it (CP932 decoded)
  std::optional<Text> name;   // SafeAttachmentName of it; none: the block is refused
  uint64_t offset = 0;        // of the data, from the start of the payload
  uint64_t length = 0;
};

struct Payload {
  std::string programDigits;
  std::vector<PayloadBlock> blocks;  // complete blocks only, in payload order
  // What was cut short or damaged; reading stops at the first such block.
  std::vector<std::string> problems;
};

// Reads a payload from `bytes`, which begin where the executable image ends. None when they do not begin with
// "INFO:" (no payload).
std::optional<Payload> ParsePayload(std::string_view bytes);

// The block header and end mark around `length` bytes of data named `name` (CP932): what the packer writes.
std::string BlockHeader(std::string_view cp932Name, uint64_t length);
inline constexpr std::string_view kBlockEnd = "/END/";

}  // namespace rvk::runtime
