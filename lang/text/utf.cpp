/*
 * Converts between UTF-8 bytes and UTF-16 text. FromUtf8 and IsValidUtf8 both step through the
 * same decoder, DecodeOne, so the check accepts exactly the bytes that decode without any
 * replacement character. DecodeOne reads one sequence and moves the index past it; FromUtf8 turns
 * its failures into U+FFFD and splits code points above U+FFFF into surrogate pairs. ToUtf8
 * rejoins surrogate pairs and writes each code point in one to four bytes.
 */
#include "lang/text/utf.h"

namespace rvk::text {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// Decodes one sequence at bytes[i]; returns the code point or -1, and advances i past what was consumed.
long DecodeOne(std::string_view bytes, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra;
  long cp;
  long min;
  if ((lead & 0xE0) == 0xC0) {
    // Each lead pattern sets its continuation count, its payload bits and a minimum. The minimum
    // rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it fails.
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return -1;
  }
  size_t k = i + 1;
  for (int n = 0; n < extra; ++n, ++k) {
    if (k >= bytes.size() || (byte(k) & 0xC0) != 0x80) {
      i = k;  // resynchronise at the first byte that does not continue the sequence
      return -1;
    }
    cp = (cp << 6) | (byte(k) & 0x3F);
  }
  i = k;
  // Out-of-range values and surrogates are rejected only after their bytes are consumed, so
  // decoding resumes at the next sequence.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace

Text FromUtf8(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const long cp = DecodeOne(bytes, i);
    if (cp < 0) {
      out.push_back(kReplacement);
    } else if (cp >= 0x10000) {
      // For U+1F600, subtracting 0x10000 gives 0xF600; its top ten bits, 0x3D, give D83D, and its
      // low ten bits, 0x200, give DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string ToUtf8(TextView text) {
  std::string out;
  // Three bytes per unit is enough, because a surrogate pair needs four bytes for two units.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned long cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (DecodeOne(bytes, i) < 0) return false;
  }
  return true;
}

}  // namespace rvk::text
