/*
 * Walks the bytes once and writes each one as itself, as "+", or as a %XX escape. StaysAsIs picks
 * the bytes that stay bare and AppendEscaped writes the escapes. A byte of 0x80 or more escapes
 * its follower in the same step.
 */
#include "library/encodings/url_form.h"

namespace rvk::library::encodings {

namespace {

bool StaysAsIs(unsigned char byte) {
  // 0x40..0x5A covers "@" and the upper-case letters in one range.
  return (byte >= 0x40 && byte <= 0x5A) || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

void AppendEscaped(Text& out, unsigned char byte) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  out.push_back(u'%');
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0xF]);
}

}  // namespace

Text UrlEncode(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size() * 3);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == ' ') {
      out.push_back(u'+');
    } else if (StaysAsIs(byte)) {
      out.push_back(byte);
    } else {
      AppendEscaped(out, byte);
      if (byte >= 0x80 && i + 1 < bytes.size()) AppendEscaped(out, static_cast<unsigned char>(bytes[++i]));
    }
  }
  return out;
}

}  // namespace rvk::library::encodings
