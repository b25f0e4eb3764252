#include "library/encodings/scrambler.h"

#include <cstdint>
#include <vector>

#include "library/encodings/cp932.h"

namespace rvk::library::encodings {

namespace {

struct ScrambleSet {
  std::vector<char16_t> units;     // the scrambled characters in code order
  std::vector<int32_t> positions;  // unit -> its place in `units`, -1 when it is not scrambled
};

const ScrambleSet& TheSet() {
  static const ScrambleSet set = [] {
    ScrambleSet built;
    built.positions.assign(0x10000, -1);
    const auto add = [&](int code) {
      const char16_t unit = rvk::encodings::DecodeCp932Code(code);
      // Only the code the encoder picks for its character, so that a character has one place.
      if (unit == u'\uFFFD' || rvk::encodings::EncodeCp932Unit(unit) != code) return;
      built.positions[unit] = static_cast<int32_t>(built.units.size());
      built.units.push_back(unit);
    };
    for (int code = 0x20; code <= 0x7E; ++code) add(code);
    for (int code = 0xA1; code <= 0xDF; ++code) add(code);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      const bool userDefined = lead >= 0xF0 && lead <= 0xF9;
      if ((lead >= 0xA0 && lead < 0xE0) || userDefined) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) add(lead << 8 | trail);
    }
    return built;
  }();
  return set;
}

}  // namespace

Text Scramble(TextView text, int key) {
  const ScrambleSet& set = TheSet();
  const auto count = static_cast<int64_t>(set.units.size());
  Text out(text);
  for (char16_t& unit : out) {
    const int32_t position = set.positions[unit];
    if (position < 0) continue;
    int64_t target = (static_cast<int64_t>(key) + kScrambleOffset - position) % count;
    if (target < 0) target += count;
    unit = set.units[static_cast<size_t>(target)];
  }
  return out;
}

}  // namespace rvk::library::encodings
