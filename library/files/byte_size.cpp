#include "library/files/byte_size.h"

#include <cmath>
#include <string>

#include "lang/text/utf.h"
#include "library/files/file_commands.h"

namespace rvk::library::files {

Text FormatByteSize(int64_t bytes) {
  if (bytes < 1024) return text::FromAscii(std::to_string(bytes)) + u" バイト";
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  const auto count = static_cast<unsigned __int128>(bytes);
  unsigned __int128 unitSize = 1024;
  size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && count >= unitSize * 1000) {
    unitSize *= 1024;
    ++unit;
  }
  // Whole units decide how many decimals keep three digits; the digits are cut, not rounded.
  const unsigned __int128 whole = count / unitSize;
  const int decimals = whole < 10 ? 2 : whole < 100 ? 1 : 0;
  unsigned __int128 scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const auto scaled = static_cast<uint64_t>(count * scale / unitSize);
  std::string digits = std::to_string(scaled / static_cast<uint64_t>(scale));
  if (decimals > 0) {
    std::string fraction = std::to_string(scaled % static_cast<uint64_t>(scale));
    fraction.insert(0, static_cast<size_t>(decimals) - fraction.size(), '0');
    digits += "." + fraction;
  }
  return text::FromAscii(digits + " " + kUnits[unit]);
}

void ByteSizeText(Text& result, const Text& argument, engine::Engine& engine) {
  const double count = std::trunc(engine.EvaluateNumber(argument));
  // Counts beyond 64 bits are held at its limit; the text says EB either way.
  const double limit = 9.2e18;
  result = FormatByteSize(static_cast<int64_t>(std::fmax(-limit, std::fmin(limit, count))));
}

}  // namespace rvk::library::files
