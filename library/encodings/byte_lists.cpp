/*
 * Turns bytes into a comma-separated list of decimal numbers and reads such a list back. While
 * reading, it notes whether every item was a number and whether every item was a whole number from
 * 0 to 255.
 */
#include "library/encodings/byte_lists.h"

#include <cmath>

#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"

namespace rvk::library::encodings {

Text ByteListText(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size() * 4);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out.push_back(u',');
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // No leading zeros: 7 is written "7", 42 is "42" and 200 is "200".
    if (byte >= 100) out.push_back(static_cast<char16_t>(u'0' + byte / 100));
    if (byte >= 10) out.push_back(static_cast<char16_t>(u'0' + byte / 10 % 10));
    out.push_back(static_cast<char16_t>(u'0' + byte % 10));
  }
  return out;
}

ByteListReading ReadByteList(TextView list) {
  ByteListReading reading;
  // An empty list returns the reading as constructed, without splitting it into items.
  if (list.empty()) return reading;
  for (const Text& item : engine::ListToItems(list)) {
    if (!engine::IsNumericText(item)) {
      // Items that fail either check are skipped while the flags record it, so the bytes list
      // holds only the items that passed.
      reading.allNumbers = false;
      reading.allBytes = false;
      continue;
    }
    const double value = engine::ToNumber(item);
    if (value < 0 || value > 255 || value != std::floor(value)) {
      reading.allBytes = false;
      continue;
    }
    reading.bytes.push_back(static_cast<char>(static_cast<unsigned char>(value)));
  }
  return reading;
}

}  // namespace rvk::library::encodings
