/*
 * Sends decoding and encoding to the converter for each encoding, with CP932 used for kSystem. It
 * also guesses the encoding of unlabelled bytes, holds the process-wide default write encoding,
 * and normalizes option words so they can be matched against full-width names.
 */
#include "library/encodings/encoding.h"

#include <cctype>

#include "lang/text/utf.h"
#include "library/encodings/cp932.h"
#include "library/encodings/euc_jp.h"
#include "library/encodings/iso2022jp.h"
#include "library/encodings/utf8.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::encodings {

Text DecodeBytes(std::string_view bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::kEucJp:
      return DecodeEucJp(bytes);
    case Encoding::kIso2022Jp:
      return DecodeIso2022Jp(bytes);
    case Encoding::kUtf8:
      return DecodeUtf8(bytes);
    case Encoding::kSystem:
      break;
  }
  // kSystem breaks out of the switch, as would any value outside the enum, so both decode as
  // CP932.
  return rvk::encodings::DecodeCp932(bytes);
}

Text DecodeUnlabelled(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return DecodeUtf8(bytes.substr(3));
  // Empty or plain ASCII input passes this test too.
  if (rvk::text::IsValidUtf8(bytes)) return DecodeUtf8(bytes);
  return rvk::encodings::DecodeCp932(bytes);
}

namespace {
// Set once from the command line before a run starts.
Encoding defaultWriteEncoding = Encoding::kSystem;
}  // namespace

Encoding DefaultWriteEncoding() { return defaultWriteEncoding; }

void SetDefaultWriteEncoding(Encoding encoding) { defaultWriteEncoding = encoding; }

std::optional<Encoding> WriteEncodingNamed(std::string_view name) {
  std::string lower(name);
  // Only ASCII letters are lowered, so "UTF-8" and "Utf-8" match but a full-width name does not.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") return Encoding::kUtf8;
  if (lower == "cp932" || lower == "shift_jis" || lower == "sjis") return Encoding::kSystem;
  return std::nullopt;
}

std::string EncodeText(TextView text, Encoding encoding) {
  switch (encoding) {
    case Encoding::kEucJp:
      return EncodeEucJp(text);
    case Encoding::kIso2022Jp:
      return EncodeIso2022Jp(text);
    case Encoding::kUtf8:
      return EncodeUtf8(text);
    case Encoding::kSystem:
      break;
  }
  return rvk::encodings::EncodeCp932(text);
}

Text OptionWord(TextView option) {
  Text upper(option);
  for (char16_t& c : upper) {
    // Full-width ａ to ｚ lie 0x20 above Ａ to Ｚ, just as a to z lie above A to Z, so one subtraction
    // upper-cases both: "ｅuc" becomes "ＥUC", then "ＥＵＣ".
    if ((c >= u'a' && c <= u'z') || (c >= u'ａ' && c <= u'ｚ')) c = static_cast<char16_t>(c - 0x20);
  }
  return ToFullWidth(upper);
}

std::optional<Encoding> EncodingOfOption(TextView option) {
  const Text word = OptionWord(option);
  if (word == u"ＥＵＣ") return Encoding::kEucJp;
  if (word == u"ＪＩＳ") return Encoding::kIso2022Jp;
  if (word == u"ＵＴＦ８") return Encoding::kUtf8;
  return std::nullopt;
}

}  // namespace rvk::library::encodings
