/*
 * Turns colour text into a COLORREF-style value and back. ReadColourText first swaps a
 * colour-vocabulary name, bare or with いろ or 色 taken off, for the text the vocabulary gives. It
 * then reads the result as &h hexadecimal, #decimal or a palette or system index. ColourText
 * writes a value in the &h form that ReadColourText reads back.
 */
#include "gui/core/colour.h"

#include <cstdio>

#include "lang/engine/numbers.h"
#include "lang/engine/vocabulary.h"

namespace rvk::gui {
namespace {

// The colours for the numbers 0 to 15, in index order.
constexpr ColourValue kPalette[16] = {
    MakeColour(0, 0, 0),       MakeColour(0, 0, 128),   MakeColour(0, 128, 0),   MakeColour(0, 128, 128),
    MakeColour(128, 0, 0),     MakeColour(128, 0, 128), MakeColour(128, 128, 0), MakeColour(192, 192, 192),
    MakeColour(128, 128, 128), MakeColour(0, 0, 255),   MakeColour(0, 255, 0),   MakeColour(0, 255, 255),
    MakeColour(255, 0, 0),     MakeColour(255, 0, 255), MakeColour(255, 255, 0), MakeColour(255, 255, 255)};

// The values for the numbers 16 to 22; each has the top bit set, so IsSystemColour holds for it.
constexpr ColourValue kSystemColours[7] = {0x8000000Fu, 0x80000008u, 0x80000001u, 0x80000018u,
                                           0x80000002u, 0x80000003u, 0x8000000Du};

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Leading hexadecimal digits; stops at the first other character, as the language's own reader does.
uint32_t ReadHex(TextView digits) {
  // More than eight digits wrap modulo 2^32; "1Fz" gives 31.
  uint32_t value = 0;
  for (char16_t c : digits) {
    const int d = HexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

bool Found(TextView name, Text& value) {
  // An empty lookup leaves value as it was. The lookup finishes before the move, so name may be a
  // view into value.
  Text found = engine::LookupVocabulary(engine::kColourNames, name);
  if (found.empty()) return false;
  value = std::move(found);
  return true;
}

}  // namespace

ColourValue ReadColourText(TextView text) {
  Text value(text);
  if (!engine::IsNumericText(value)) {
    if (!Found(value, value)) {
      // When the name without いろ is found there is nothing more to do; otherwise a trailing 色 is
      // tried.
      if (value.ends_with(u"いろ") && Found(TextView(value).substr(0, value.size() - 2), value)) {
      } else if (value.ends_with(u"色")) {
        Found(TextView(value).substr(0, value.size() - 1), value);
      }
    }
  }
  if (value.size() >= 2 && value[0] == u'&' && (value[1] == u'h' || value[1] == u'H')) {
    const TextView digits = TextView(value).substr(2);
    // Exactly ten characters (&h and eight digits) keep the whole value, system bit included.
    // Shorter forms read two-digit pairs and take 0 for a missing pair: "&hFF" gives red 255,
    // "&hFF8" gives red 255 and green 8.
    if (value.size() == 10) return ReadHex(digits);
    auto pair = [&](size_t at) { return at < digits.size() ? static_cast<int>(ReadHex(digits.substr(at, 2))) : 0; };
    return MakeColour(pair(0), pair(2), pair(4));
  }
  if (!value.empty() && value[0] == u'#') {
    const double number = engine::ToNumber(TextView(value).substr(1));
    // A decimal outside the 32-bit unsigned range gives black.
    return number >= 0 && number <= 4294967295.0 ? static_cast<ColourValue>(number) : 0;
  }
  if (!engine::IsNumericText(value)) return 0;
  const double number = engine::ToNumber(value);
  // Fractions give black, so 3.5 reads as 0.
  if (number >= 0 && number <= 15 && number == static_cast<int>(number)) return kPalette[static_cast<int>(number)];
  if (number >= 16 && number <= 22 && number == static_cast<int>(number)) {
    return kSystemColours[static_cast<int>(number) - 16];
  }
  return 0;
}

Text ColourText(ColourValue colour) {
  char buffer[16];
  if (IsSystemColour(colour)) {
    // Eight digits, so the text reads back unchanged through the ten-character &h branch.
    std::snprintf(buffer, sizeof buffer, "&h%08X", colour);
  } else {
    std::snprintf(buffer, sizeof buffer, "&h%02X%02X%02X", RedOf(colour), GreenOf(colour), BlueOf(colour));
  }
  Text result;
  // The snprintf output is ASCII, so widening each byte is enough.
  for (const char* p = buffer; *p; ++p) result += static_cast<char16_t>(*p);
  return result;
}

}  // namespace rvk::gui
