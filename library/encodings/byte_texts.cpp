/*
 * Packs bytes into UTF-16 units and back, and runs 変換 on such packed texts. The text is unpacked
 * to bytes, then optionally decoded from a named encoding and repacked, then optionally encoded,
 * and the final bytes are packed again.
 */
#include "library/encodings/byte_texts.h"

#include <optional>

#include "library/encodings/encoding.h"

namespace rvk::library::encodings {

namespace {

std::optional<Encoding> EncodingOfWord(TextView word) {
  if (word == u"EUC") return Encoding::kEucJp;
  if (word == u"JIS") return Encoding::kIso2022Jp;
  if (word == u"UTF8") return Encoding::kUtf8;
  return std::nullopt;
}

}  // namespace

std::string BytesOfByteText(TextView text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // Low byte first: the unit 0x3042 gives the bytes 0x42, 0x30.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

Text ByteTextOf(std::string_view bytes) {
  Text text;
  text.reserve((bytes.size() + 1) / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const auto low = static_cast<unsigned char>(bytes[i]);
    const auto high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    text.push_back(static_cast<char16_t>(high << 8 | low));
  }
  return text;
}

Text ConvertByteText(TextView text, TextView from, TextView to) {
  std::string bytes = BytesOfByteText(text);
  if (const auto encoding = EncodingOfWord(from)) {
    if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    bytes = BytesOfByteText(DecodeBytes(bytes, *encoding));
  }
  // The bytes here are whatever the decoding step left, read as a text again, so from "EUC" to
  // "UTF8" transcodes in one call.
  if (const auto encoding = EncodingOfWord(to)) bytes = EncodeText(ByteTextOf(bytes), *encoding);
  return ByteTextOf(bytes);
}

}  // namespace rvk::library::encodings
