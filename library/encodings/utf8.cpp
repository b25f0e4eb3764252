/*
 * Decodes UTF-8 by matching each lead byte to a sequence length and checking every continuation
 * byte before consuming any, so a sequence cut short costs only its lead byte. Encoding is handed
 * to the text library's ToUtf8.
 */
#include "library/encodings/utf8.h"

#include "lang/text/utf.h"

namespace rvk::library::encodings {

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

}  // namespace

Text DecodeUtf8(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  const size_t size = bytes.size();
  // 0 past the end, which is no continuation byte.
  const auto at = [&](size_t i) -> unsigned char { return i < size ? static_cast<unsigned char>(bytes[i]) : 0; };
  const auto continuation = [](unsigned char byte) { return InRange(byte, 0x80, 0xBF); };
  for (size_t i = 0; i < size; ++i) {
    const unsigned char lead = at(i);
    if (lead < 0x80) {
      out.push_back(lead);
    } else if (InRange(lead, 0xC2, 0xDF) && continuation(at(i + 1))) {
      out.push_back(static_cast<char16_t>((lead & 0x1F) << 6 | (at(i + 1) & 0x3F)));
      i += 1;
    } else if (InRange(lead, 0xE0, 0xEF) && continuation(at(i + 1)) && continuation(at(i + 2)) &&
               (lead != 0xE0 || at(i + 1) >= 0xA0)) {
      out.push_back(static_cast<char16_t>((lead & 0x0F) << 12 | (at(i + 1) & 0x3F) << 6 | (at(i + 2) & 0x3F)));
      i += 2;
    } else if (InRange(lead, 0xF0, 0xF4) && continuation(at(i + 1)) && continuation(at(i + 2)) &&
               continuation(at(i + 3)) && (lead != 0xF0 || at(i + 1) >= 0x90) && (lead != 0xF4 || at(i + 1) <= 0x8F)) {
      const char32_t code = (lead & 0x07) << 18 | (at(i + 1) & 0x3F) << 12 | (at(i + 2) & 0x3F) << 6 |
                            (at(i + 3) & 0x3F);
      // Example: U+1F600 minus 0x10000 is 0xF600, which gives the high unit 0xD83D and the low
      // unit 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
      i += 3;
    }
    // Anything else is dropped.
  }
  return out;
}

std::string EncodeUtf8(TextView text) { return text::ToUtf8(text); }

}  // namespace rvk::library::encodings
