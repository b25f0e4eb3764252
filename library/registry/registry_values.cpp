/*
 * Turns a stored registry value into the text a program reads back. Strings and 32-bit values come
 * straight from the value's fields. Every other kind goes through the store's hex data, whose type
 * number picks expandable string, multi-string or plain bytes.
 */
#include "library/registry/registry_values.h"

#include <cstdio>

#include "library/encodings/encoding.h"

namespace rvk::library::registry {

namespace {

// The type numbers the hex data carries for the two kinds read as text.
enum : int { kExpandableString = 2, kMultiString = 7 };

Text UpToZero(Text text) {
  if (const size_t zero = text.find(u'\0'); zero != Text::npos) text.resize(zero);
  return text;
}

Text Utf16LeText(const std::string& bytes) {
  Text text;
  // Bytes pair up low byte first; an odd last byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                  (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

Text HexByteList(std::string_view bytes) {
  Text list;
  for (char byte : bytes) {
    // Stops at the first zero byte: the bytes 41, 00, 42 list only "41".
    if (byte == '\0') break;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
    if (!list.empty()) list += u',';
    list += static_cast<char16_t>(digits[0]);
    list += static_cast<char16_t>(digits[1]);
  }
  return list;
}

}  // namespace

Text ValueText(const platform::RegistryValue& value) {
  using Kind = platform::RegistryValue::Kind;
  switch (value.kind) {
    case Kind::kString:
      return UpToZero(value.text);
    case Kind::kDword: {
      char digits[12];
      std::snprintf(digits, sizeof digits, "%08X", value.dword);
      // The buffer leaves room for the digits and the terminator; the Text takes only the eight
      // digits.
      return Text(digits, digits + 8);
    }
    case Kind::kOther:
      break;
  }
  const std::optional<platform::RegistryHexData> data = platform::DecodeRegistryHexData(value.text);
  // Hex data that cannot be decoded reads as empty text.
  if (!data) return {};
  if (data->type == kExpandableString) return UpToZero(Utf16LeText(data->bytes));
  if (data->type == kMultiString) {
    // The first zero after re-encoding ends the list, so only the first of the strings is listed.
    return HexByteList(encodings::EncodeText(Utf16LeText(data->bytes), encodings::Encoding::kSystem));
  }
  return HexByteList(data->bytes);
}

}  // namespace rvk::library::registry
