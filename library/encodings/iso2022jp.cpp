/*
 * Converts between text and ISO-2022-JP, with CP932 as the pivot both ways. Decoding walks the
 * bytes in a current Mode that only complete escape sequences change, through ModeAfter, and sends
 * JIS X 0208 pairs through JisToShiftJis to DecodeCp932Code. Encoding first produces CP932 bytes,
 * then rewrites each pair through ShiftJisToJis, emitting an escape only when the output switches
 * between single bytes and pairs.
 */
#include "library/encodings/iso2022jp.h"

#include "library/encodings/cp932.h"
#include "library/encodings/jis_codes.h"
#include "library/encodings/line_feeds.h"

namespace rvk::library::encodings {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr unsigned char kEscape = 0x1B;

enum class Mode { kSingle, kKana, kJisX0208, kOtherDouble };

bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinal(unsigned char byte) { return byte >= 0x30 && byte <= 0x7E; }

// The mode an escape sequence (its intermediates and final byte) selects; `mode` when it designates nothing we
// read (a G1 set, for example).
Mode ModeAfter(std::string_view intermediates, unsigned char final, Mode mode) {
  if (intermediates == "$" || intermediates == "$(") {
    const bool jis = final == 'B' || final == '@' || (intermediates == "$(" && (final == 'O' || final == 'Q'));
    return jis ? Mode::kJisX0208 : Mode::kOtherDouble;
  }
  if (intermediates == "(") return final == 'I' ? Mode::kKana : Mode::kSingle;
  return mode;
}

}  // namespace

Text DecodeIso2022Jp(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  const size_t size = bytes.size();
  // 0 past the end, which no test below accepts.
  const auto at = [&](size_t i) -> unsigned char { return i < size ? static_cast<unsigned char>(bytes[i]) : 0; };
  Mode mode = Mode::kSingle;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char byte = at(i);
    if (byte == kEscape) {
      size_t end = i + 1;
      while (end < size && IsIntermediate(at(end))) ++end;
      // This also covers an ESC as the last byte: the loop stops, dropping the ESC and any
      // intermediates after it.
      if (end >= size) break;  // cut off by the end
      if (!IsFinal(at(end))) {
        // Only the ESC is consumed; the intermediates after it are read again as ordinary bytes.
        out.push_back(kReplacement);  // a stray ESC
        continue;
      }
      mode = ModeAfter(bytes.substr(i + 1, end - i - 1), at(end), mode);
      i = end;
      continue;
    }
    const bool doubleMode = mode == Mode::kJisX0208 || mode == Mode::kOtherDouble;
    if (doubleMode && IsJisByte(byte)) {
      if (!IsJisByte(at(i + 1))) {
        // The unpaired lead costs one U+FFFD, and the next byte is read afresh.
        out.push_back(kReplacement);
        continue;
      }
      const JisPair pair{byte, at(i + 1)};
      out.push_back(mode == Mode::kJisX0208 ? rvk::encodings::DecodeCp932Code(JisToShiftJis(pair)) : kReplacement);
      ++i;
    } else if (mode == Mode::kKana && byte >= 0x21 && byte <= 0x5F) {
      // 0x21 to 0x5F plus 0x80 gives the CP932 single-byte katakana range 0xA1 to 0xDF; e.g. 0x31
      // becomes the code 0xB1.
      out.push_back(rvk::encodings::DecodeCp932Code(byte + 0x80));
    } else if (byte < 0x80) {
      // Controls and blanks are single bytes in every mode, so a line break inside a two-byte run survives.
      AppendSingleByte(out, byte);
    } else {
      out.push_back(rvk::encodings::DecodeCp932Code(byte));
    }
  }
  return out;
}

std::string EncodeIso2022Jp(TextView text) {
  const std::string sjis = rvk::encodings::EncodeCp932(text);
  std::string out;
  out.reserve(sjis.size() + 8);
  enum class State { kStart, kSingle, kDouble } state = State::kStart;
  const auto single = [&](char byte) {
    if (state != State::kSingle) out += "\x1B(B";
    state = State::kSingle;
    out.push_back(byte);
  };
  for (size_t i = 0; i < sjis.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sjis[i]);
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    // A lead byte with no byte after it is written as a single byte rather than dropped.
    if (!lead || i + 1 >= sjis.size()) {
      single(static_cast<char>(byte));
      continue;
    }
    const auto pair = ShiftJisToJis(byte << 8 | static_cast<unsigned char>(sjis[++i]));
    if (!pair) {
      // A pair with no JIS form, such as a user-defined character or an IBM-extension code with no
      // lower code for its character, becomes one "?" in single-byte mode.
      single('?');
      continue;
    }
    if (state != State::kDouble) out += "\x1B$B";
    state = State::kDouble;
    out.push_back(static_cast<char>(pair->first));
    out.push_back(static_cast<char>(pair->second));
  }
  // Empty text gives empty output with no escape at all, since state stays kStart.
  if (state == State::kDouble) out += "\x1B(B";
  return out;
}

}  // namespace rvk::library::encodings
