/*
 * Reads and writes the payload a packaged executable carries after its image: a mark, the program
 * text as reversed hexadecimal digits of its CP932 bytes, then file blocks made of "//FILE:", a
 * name, ",", a length, "/\", the data and an end mark. EncodeProgramText and DecodeProgramText are
 * inverses for text that CP932 can hold, with every line break folded into one code. ParsePayload
 * records offsets, not copies, and SafeAttachmentName decides which written names may become
 * files.
 */
#include "runtime/payload_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "lang/text/utf.h"
#include "library/encodings/cp932.h"

namespace rvk::runtime {

namespace {

// Stands for every line break inside the digits; decoding turns it back into kLineBreak.
constexpr char16_t kLineBreakCode = u'\u0004';
constexpr std::string_view kBlockStart = "//FILE:";
constexpr std::string_view kHeaderEnd = "/\\";
constexpr size_t kLongestName = 255;       // bytes of the extracted name (NAME_MAX)
constexpr size_t kLongestWrittenName = 4096;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// When decoding, a byte in these ranges takes the byte after it as the second half of the same
// character.
bool IsLeadByte(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

}  // namespace

std::string EncodeProgramText(TextView program, std::string& error) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  digits.reserve(program.size() * 4);
  int line = 1;
  for (size_t i = 0; i < program.size(); ++i) {
    char16_t c = program[i];
    if (c == u'\r' || c == u'\n') {
      // "\r\n" counts as one break, as does a lone "\r" or "\n", and each one raises the line
      // number quoted in the error.
      if (c == u'\r' && i + 1 < program.size() && program[i + 1] == u'\n') ++i;
      c = kLineBreakCode;
      ++line;
    }
    const int code = encodings::EncodeCp932Unit(c);
    if (code < 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
      error = "line " + std::to_string(line) + " holds a character that CP932 cannot hold (U+" + hex + ")";
      return {};
    }
    // Codes above 0xFF give four digits, the rest two: "A\nB" gives "41", "04", "42", stored
    // reversed as "244014".
    if (code > 0xFF) {
      digits += kDigits[(code >> 12) & 15];
      digits += kDigits[(code >> 8) & 15];
    }
    digits += kDigits[(code >> 4) & 15];
    digits += kDigits[code & 15];
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

Text DecodeProgramText(std::string_view digits) {
  const auto firstBad = std::find_if(digits.begin(), digits.end(), [](char c) { return HexValue(c) < 0; });
  // Only the digits before the first non-hex character are used; reversing them restores the order
  // the encoder wrote them in.
  const std::string reversed(std::make_reverse_iterator(firstBad), digits.rend());
  std::string bytes;
  bytes.reserve(reversed.size() / 2);
  // A lone trailing digit is dropped, and a lead byte with no pair of digits left after it is kept
  // on its own.
  for (size_t i = 0; i + 1 < reversed.size();) {
    const int byte = HexValue(reversed[i]) * 16 + HexValue(reversed[i + 1]);
    bytes += static_cast<char>(byte);
    i += 2;
    if (IsLeadByte(byte) && i + 1 < reversed.size()) {
      bytes += static_cast<char>(HexValue(reversed[i]) * 16 + HexValue(reversed[i + 1]));
      i += 2;
    }
  }
  Text decoded = encodings::DecodeCp932(bytes);
  Text program;
  program.reserve(decoded.size());
  for (char16_t c : decoded) {
    if (c == kLineBreakCode) {
      program += kLineBreak;
    } else {
      program += c;
    }
  }
  return program;
}

std::optional<Text> SafeAttachmentName(TextView written) {
  // Only the part after the last '/' or '\' is kept: "sub\a.txt" becomes "a.txt".
  const size_t cut = written.find_last_of(u"/\\");
  const Text name(cut == TextView::npos ? written : written.substr(cut + 1));
  if (name.empty() || name == u"." || name == u"..") return std::nullopt;
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; })) return std::nullopt;
  if (text::ToUtf8(name).size() > kLongestName) return std::nullopt;
  return name;
}

std::optional<Payload> ParsePayload(std::string_view bytes) {
  if (!bytes.starts_with(kPayloadMark)) return std::nullopt;
  Payload payload;
  size_t block = bytes.find(kBlockStart, kPayloadMark.size());
  payload.programDigits = std::string(bytes.substr(kPayloadMark.size(),
                                                   block == std::string_view::npos ? std::string_view::npos
                                                                                   : block - kPayloadMark.size()));
  while (block != std::string_view::npos) {
    const size_t nameStart = block + kBlockStart.size();
    const size_t headerEnd = bytes.find(kHeaderEnd, nameStart);
    if (headerEnd == std::string_view::npos || headerEnd - nameStart > kLongestWrittenName) {
      payload.problems.push_back("a file block header has no end");
      // Each problem stops the parse; the blocks read before it are kept and returned together
      // with the problem.
      break;
    }
    const std::string_view header = bytes.substr(nameStart, headerEnd - nameStart);
    // The last comma splits name from length, so a name may itself contain commas.
    const size_t comma = header.rfind(',');
    const std::string_view lengthDigits = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    uint64_t length = 0;
    const auto [end, failure] = std::from_chars(lengthDigits.data(), lengthDigits.data() + lengthDigits.size(), length);
    const uint64_t dataOffset = headerEnd + kHeaderEnd.size();
    if (lengthDigits.empty() || failure != std::errc() || end != lengthDigits.data() + lengthDigits.size()) {
      payload.problems.push_back("a file block has no valid length");
      break;
    }
    const std::string_view rawName = header.substr(0, comma);
    // Compared against the bytes left instead of added to dataOffset, so a huge length cannot
    // overflow.
    if (length > bytes.size() - dataOffset) {
      payload.problems.push_back("the file block of " + std::string(rawName) + " is cut short");
      break;
    }
    // The end mark is searched for from the end of the data, so data holding the mark's bytes is
    // read intact.
    const size_t endMark = bytes.find(kBlockEnd, dataOffset + length);
    if (endMark == std::string_view::npos) {
      payload.problems.push_back("the file block of " + std::string(rawName) + " has no end mark");
      break;
    }
    PayloadBlock entry;
    entry.writtenName = encodings::DecodeCp932(rawName);
    // A block whose name is refused is still recorded, with no name, so callers can report it.
    entry.name = SafeAttachmentName(entry.writtenName);
    entry.offset = dataOffset;
    entry.length = length;
    payload.blocks.push_back(std::move(entry));
    block = bytes.find(kBlockStart, endMark + kBlockEnd.size());
  }
  return payload;
}

std::string BlockHeader(std::string_view cp932Name, uint64_t length) {
  // For "a.txt" of 12 bytes this gives "//FILE:a.txt,12/\".
  return std::string(kBlockStart) + std::string(cp932Name) + "," + std::to_string(length) + std::string(kHeaderEnd);
}

}  // namespace rvk::runtime
