/*
 * Maps JIS X 0208 pairs to CP932 two-byte codes and back by arithmetic. The reverse direction
 * first redirects codes from FA40 to FC4B to a lower code holding the same character, using a
 * table built from DecodeCp932Code on first use; a code whose character appears nowhere lower
 * yields nothing.
 */
#include "library/encodings/jis_codes.h"

#include <unordered_map>

#include "library/encodings/cp932.h"

namespace rvk::library::encodings {

namespace {

constexpr int kIbmFirst = 0xFA40;
constexpr int kIbmLast = 0xFC4B;

// IBM-extension code → the lowest code below lead F0 that holds the same character.
const std::unordered_map<int, int>& IbmReplacements() {
  // The scan runs in ascending order and emplace never overwrites, so each character keeps its
  // lowest code; leads A0 to DF start no pair and are skipped.
  static const std::unordered_map<int, int> table = [] {
    std::unordered_map<char16_t, int> lowest;
    for (int lead = 0x81; lead <= 0xEF; ++lead) {
      if (lead >= 0xA0 && lead < 0xE0) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const int code = lead << 8 | trail;
        const char16_t unit = rvk::encodings::DecodeCp932Code(code);
        if (unit != u'\uFFFD') lowest.emplace(unit, code);
      }
    }
    std::unordered_map<int, int> replacements;
    for (int code = kIbmFirst; code <= kIbmLast; ++code) {
      const char16_t unit = rvk::encodings::DecodeCp932Code(code);
      if (unit == u'\uFFFD') continue;
      if (auto found = lowest.find(unit); found != lowest.end()) replacements.emplace(code, found->second);
    }
    return replacements;
  }();
  return table;
}

}  // namespace

int JisToShiftJis(JisPair pair) {
  const int j1 = pair.first;
  const int j2 = pair.second;
  // Example: (0x30, 0x21) gives s1 = 49 / 2 + 112 = 136 = 0x88; j1 is even, so s2 = 33 + 126 = 159
  // = 0x9F, and the code is 0x889F.
  const int s1 = (j1 + 1) / 2 + (j1 <= 94 ? 112 : 176);
  int s2;
  if (j1 % 2 == 0) {
    s2 = j2 + 126;
  } else {
    s2 = j2 + (j2 < 0x60 ? 31 : 32);
  }
  return s1 << 8 | s2;
}

std::optional<JisPair> ShiftJisToJis(int code) {
  if (code >= kIbmFirst && code <= kIbmLast) {
    const auto& replacements = IbmReplacements();
    const auto found = replacements.find(code);
    if (found == replacements.end()) return std::nullopt;
    code = found->second;
  }
  const int s1 = code >> 8;
  const int s2 = code & 0xFF;
  if (s2 < 0x40 || s2 == 0x7F || s2 > 0xFC) return std::nullopt;
  // The reverse of that example: 0x889F gives j1 = 272 - 352 + 128 = 48; s2 is above 158, so j1
  // stays 48, and j2 = 159 - 126 = 33.
  int j1 = 2 * s1 - 352 + (s1 < 160 ? 128 : 0);
  if (s2 <= 158) --j1;
  int j2;
  if (s2 > 158) {
    j2 = s2 - 126;
  } else if (s2 < 128) {
    j2 = s2 - 31;
  } else {
    j2 = s2 - 32;
  }
  if (!IsJisByte(j1) || !IsJisByte(j2)) return std::nullopt;
  return JisPair{static_cast<unsigned char>(j1), static_cast<unsigned char>(j2)};
}

}  // namespace rvk::library::encodings
