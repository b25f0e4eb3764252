#include "library/encodings/euc_jp.h"

#include "library/encodings/cp932.h"
#include "library/encodings/jis_codes.h"
#include "library/encodings/line_feeds.h"

namespace rvk::library::encodings {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr unsigned char kSingleShift2 = 0x8E;
constexpr unsigned char kSingleShift3 = 0x8F;

bool IsEucByte(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }
bool IsHalfWidthKana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

}  // namespace

Text DecodeEucJp(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  const size_t size = bytes.size();
  // 0 past the end, which no test below accepts.
  const auto at = [&](size_t i) -> unsigned char { return i < size ? static_cast<unsigned char>(bytes[i]) : 0; };
  for (size_t i = 0; i < size; ++i) {
    const unsigned char byte = at(i);
    if (byte < 0x80) {
      AppendSingleByte(out, byte);
    } else if (byte == kSingleShift2 && IsHalfWidthKana(at(i + 1))) {
      out.push_back(rvk::encodings::DecodeCp932Code(at(i + 1)));
      ++i;
    } else if (byte == kSingleShift3) {
      // JIS X 0212 has no place in CP932: the shift and the (up to two) bytes of its code give one U+FFFD.
      size_t taken = 0;
      while (taken < 2 && IsEucByte(at(i + 1 + taken))) ++taken;
      out.push_back(kReplacement);
      i += taken;
    } else if (IsEucByte(byte) && IsEucByte(at(i + 1))) {
      const JisPair pair{static_cast<unsigned char>(byte - 0x80), static_cast<unsigned char>(at(i + 1) - 0x80)};
      out.push_back(rvk::encodings::DecodeCp932Code(JisToShiftJis(pair)));
      ++i;
    } else {
      // A stray byte costs only itself: the next byte is read afresh, so a line break after it survives.
      out.push_back(kReplacement);
    }
  }
  return out;
}

std::string EncodeEucJp(TextView text) {
  const std::string sjis = rvk::encodings::EncodeCp932(text);
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sjis[i]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
    } else if (IsHalfWidthKana(byte)) {
      out.push_back(static_cast<char>(kSingleShift2));
      out.push_back(static_cast<char>(byte));
    } else if (i + 1 < sjis.size()) {
      // EncodeCp932 writes no byte 0x80 or above outside katakana but the leads of its pairs.
      const int code = byte << 8 | static_cast<unsigned char>(sjis[++i]);
      if (const auto pair = ShiftJisToJis(code)) {
        out.push_back(static_cast<char>(pair->first + 0x80));
        out.push_back(static_cast<char>(pair->second + 0x80));
      } else {
        out.push_back('?');
      }
    } else {
      out.push_back('?');
    }
  }
  return out;
}

}  // namespace rvk::library::encodings
