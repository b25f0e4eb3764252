#include "library/encodings/cp932.h"

#include <cstdint>

namespace rvk::encodings {
namespace {

#include "library/encodings/cp932_table.inc"

constexpr char16_t kReplacement = u'\uFFFD';

// Index into kCp932Double's first dimension, or -1 when the byte does not start a pair.
constexpr int LeadIndex(unsigned char byte) {
  if (byte >= 0x81 && byte <= 0x9F) return byte - 0x81;
  if (byte >= 0xE0 && byte <= 0xFC) return byte - 0xE0 + 0x1F;
  return -1;
}

// Index into kCp932Double's second dimension, or -1 when the byte cannot end a pair.
constexpr int TrailIndex(unsigned char byte) {
  if (byte >= 0x40 && byte <= 0x7E) return byte - 0x40;
  if (byte >= 0x80 && byte <= 0xFC) return byte - 0x80 + 0x3F;
  return -1;
}

static_assert(LeadIndex(0xFC) == kCp932LeadCount - 1 && TrailIndex(0xFC) == kCp932TrailCount - 1);

// The encoder's ASCII shortcut relies on the table's first 128 rows being the identity.
constexpr bool AsciiIsIdentity() {
  for (int i = 0; i < 0x80; ++i) {
    if (kCp932Encode[i][0] != i || kCp932Encode[i][1] != i) return false;
  }
  return true;
}
static_assert(AsciiIsIdentity());

// The CP932 code for `unit` (one byte below 0x100, else lead << 8 | trail), or -1 when it has none.
int Lookup(char16_t unit) {
  int low = 0x80;
  int high = kCp932EncodeCount;
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (kCp932Encode[mid][0] < unit) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low < kCp932EncodeCount && kCp932Encode[low][0] == unit) return kCp932Encode[low][1];
  return -1;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

char16_t DecodeCp932Code(int code) {
  if (code < 0) return kReplacement;
  if (code < 0x100) return LeadIndex(static_cast<unsigned char>(code)) < 0 ? kCp932Single[code] : kReplacement;
  if (code > 0xFFFF) return kReplacement;
  const int lead = LeadIndex(static_cast<unsigned char>(code >> 8));
  const int trail = TrailIndex(static_cast<unsigned char>(code & 0xFF));
  if (lead < 0 || trail < 0) return kReplacement;
  return static_cast<char16_t>(kCp932Double[lead][trail]);
}

int EncodeCp932Unit(char16_t unit) {
  if (unit < 0x80) return unit;
  if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) return -1;
  return Lookup(unit);
}

Text DecodeCp932(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  const size_t size = bytes.size();
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const int lead = LeadIndex(byte);
    if (lead < 0) {
      out.push_back(static_cast<char16_t>(kCp932Single[byte]));
      continue;
    }
    const int trail = i + 1 < size ? TrailIndex(static_cast<unsigned char>(bytes[i + 1])) : -1;
    const char16_t unit = trail < 0 ? kReplacement : static_cast<char16_t>(kCp932Double[lead][trail]);
    out.push_back(unit);
    // A failed pair costs only the lead byte: the next byte is decoded afresh, so a line break after a stray
    // lead byte survives.
    if (unit != kReplacement) ++i;
  }
  return out;
}

std::string EncodeCp932(TextView text) {
  std::string out;
  out.reserve(text.size() * 2);
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
      continue;
    }
    if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(text[i + 1])) {
      // One character outside the BMP, so one "?".
      out.push_back('?');
      ++i;
      continue;
    }
    const int code = Lookup(unit);
    if (code < 0) {
      out.push_back('?');
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return out;
}

}  // namespace rvk::encodings
