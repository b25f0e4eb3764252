/*
 * Encodes bytes as Base64 text in two passes: first the plain character run, then the same run cut
 * into lines. Decoding feeds six bits for each alphabet character into a bit buffer and emits a
 * byte each time at least eight bits are waiting.
 */
#include "library/encodings/base64.h"

namespace rvk::library::encodings {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kResponseInterval = 100;

int ValueOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

}  // namespace

Text Base64Encode(std::string_view bytes) {
  Text plain;
  plain.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Only the final group can be short, with one or two bytes.
    const size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0);
    }
    for (size_t k = 0; k < 4; ++k) {
      // The count of characters kept is count + 1. One byte gives two characters and "==", and two
      // bytes give three characters and "=".
      plain.push_back(k <= count ? static_cast<char16_t>(kAlphabet[(group >> (18 - 6 * k)) & 0x3F]) : u'=');
    }
  }
  Text out;
  out.reserve(plain.size() + plain.size() / kBase64LineLength * 2);
  for (size_t at = 0; at < plain.size(); at += kBase64LineLength) {
    // Breaks go only between lines, never after the last one.
    if (at > 0) out += kLineBreak;
    out.append(plain, at, kBase64LineLength);
  }
  return out;
}

std::string Base64Decode(TextView text, const std::function<void()>& keepResponding) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int bitCount = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Called before characters 100, 200 and so on, but never before the first character.
    if (keepResponding && i > 0 && i % kResponseInterval == 0) keepResponding();
    if (text[i] == u'=') break;
    const int value = ValueOf(text[i]);
    if (value < 0) continue;
    // Masking to 24 bits keeps the buffer from overflowing. At most 13 bits are ever waiting, so
    // no unread bit is lost.
    bits = (bits << 6 | static_cast<uint32_t>(value)) & 0xFFFFFF;
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      out.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
    }
  }
  return out;
}

}  // namespace rvk::library::encodings
