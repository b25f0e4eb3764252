// ＨＴＴＰでダウンロード: a page fetched (GET, or a form POST when form data is given) and decoded as text.
#include "library/network/http_text.h"

#include "lang/engine/lists.h"
#include "lang/engine/text_limit.h"
#include "lang/text/utf.h"
#include "library/encodings/byte_lists.h"
#include "library/files/file_support.h"
#include "library/files/text_files.h"
#include "library/network/network_commands.h"
#include "library/network/web_address.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::network {

using namespace engine;

namespace {

// Shown when a form is given but the address has no path after its host.
constexpr TextView kBadAddress = u"アドレスの指定が正しくありません。";

// ASCII only: other bytes are left as they are, which is enough to match charset names in any
// case.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return lower;
}

// Matches substrings, so "x-euc-jp" selects EUC-JP and "utf8" is taken as UTF-8. Any other
// non-empty name means the system code page. An empty name gives nothing, so the caller keeps
// looking.
std::optional<encodings::Encoding> EncodingOfCharset(std::string_view charset) {
  const std::string name = Lower(charset);
  if (name.find("euc-jp") != std::string::npos) return encodings::Encoding::kEucJp;
  if (name.find("iso-2022-jp") != std::string::npos) return encodings::Encoding::kIso2022Jp;
  if (name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos) {
    return encodings::Encoding::kUtf8;
  }
  if (!name.empty()) return encodings::Encoding::kSystem;
  return std::nullopt;
}

// The value after "charset=" in `text` from `from`, up to a quotation mark, blank, ";" or ">".
std::string CharsetAfter(std::string_view text, size_t from, size_t end) {
  // Works on lowered text. In <meta charset="utf-8"> the quote after "charset=" is skipped and the
  // value stops at the closing quote, giving "utf-8". A "charset=" at or past end belongs to a
  // later tag and gives nothing.
  const size_t at = text.find("charset=", from);
  if (at == std::string_view::npos || at >= end) return {};
  size_t start = at + 8;
  while (start < end && (text[start] == '"' || text[start] == '\'')) ++start;
  size_t stop = start;
  while (stop < end && text[stop] != '"' && text[stop] != '\'' && text[stop] != ' ' && text[stop] != ';' &&
         text[stop] != '>') {
    ++stop;
  }
  return std::string(text.substr(start, stop - start));
}

}  // namespace

std::optional<encodings::Encoding> EncodingOfPageOption(TextView option) {
  if (option.empty()) return std::nullopt;
  // Full-width letters become half width and lower-case ASCII becomes upper case, so "ｕｔｆ８"
  // matches UTF8. "UTF-8" does not match and falls to the system code page.
  Text word = library::ToHalfWidth(option);
  for (char16_t& c : word) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  }
  if (word == u"EUC") return encodings::Encoding::kEucJp;
  if (word == u"JIS") return encodings::Encoding::kIso2022Jp;
  if (word == u"UTF8") return encodings::Encoding::kUtf8;
  return encodings::Encoding::kSystem;
}

bool IsBinaryPageOption(TextView option) {
  Text word = library::ToHalfWidth(option);
  for (char16_t& c : word) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  }
  return word == u"BINARY" || word == u"ﾊﾞｲﾅﾘ";
}

encodings::Encoding PageEncoding(std::string_view body, std::string_view contentType) {
  const std::string lower = Lower(body);
  // Each <meta tag is tried in order up to its '>', and the first one yielding a charset name
  // decides. A tag without a closing '>' ends the search, and only then is the Content-Type header
  // consulted.
  for (size_t meta = lower.find("<meta"); meta != std::string::npos; meta = lower.find("<meta", meta + 5)) {
    const size_t end = lower.find('>', meta);
    if (end == std::string::npos) break;
    const std::string charset = CharsetAfter(lower, meta, end);
    if (const std::optional<encodings::Encoding> encoding = EncodingOfCharset(charset)) return *encoding;
  }
  const std::string header = Lower(contentType);
  if (const std::optional<encodings::Encoding> encoding = EncodingOfCharset(CharsetAfter(header, 0, header.size()))) {
    return *encoding;
  }
  return encodings::Encoding::kSystem;
}

void HttpDownload(Text& result, const Text& argument, Engine& engine) {
  // There are three slots: the address, the option and the form. Empty slots are not evaluated.
  const std::vector<Text> slots = files::ArgumentSlots(argument, 3);
  Text address = engine.EvaluatePhrase(slots[0]);
  const Text option = slots[1].empty() ? Text() : engine.EvaluatePhrase(slots[1]);
  const Text form = slots[2].empty() ? Text() : engine.EvaluatePhrase(slots[2]);
  if (!IsWebAddress(address)) {
    if (address.find(u"://") != Text::npos) {
      engine.ReportError(204, kStopIcon, address);
      return;
    }
    address = u"http://" + address;
  }
  TransferRequest request;
  request.url = rvk::text::ToUtf8(address);
  if (!form.empty()) {
    // A form goes to a path on a host: the address needs a "/" after its host.
    const size_t host = address.find(u"://") + 3;
    if (address.find(u'/', host) == Text::npos) {
      engine.ReportErrorText(Text(kBadAddress), 90, kStopIcon);
      return;
    }
    Text joined;
    // The form's items are joined with "&" exactly as written, so items "a=1" and "b=2" give
    // "a=1&b=2"; no escaping is done here.
    for (const Text& item : ListToItems(form)) joined += (joined.empty() ? u"" : u"&") + item;
    request.postBody = rvk::text::ToUtf8(joined);
  }
  std::string body;
  bool tooLarge = false;
  std::string reason;
  const std::optional<TransferResult> transfer = PerformTransfer(
      engine, request,
      [&](const char* data, size_t size) {
        // Refusing the piece that would pass the text limit ends the transfer, and tooLarge tells
        // this apart from other failures.
        if (body.size() + size > TextLengthLimit()) {
          tooLarge = true;
          return false;
        }
        body.append(data, size);
        return true;
      },
      {}, reason);
  if (!transfer) {
    const Text description = rvk::text::FromUtf8(reason);
    FailureScope scope(engine, description);
    engine.ReportError(999, kStopIcon, description);
    return;
  }
  // Checked before transfer->ok, because the refused piece also makes the transfer fail. A page
  // that is too large is error 11, not a transfer failure.
  if (tooLarge) {
    engine.ReportError(11, kStopIcon);
    return;
  }
  if (!transfer->ok) {
    if (!transfer->stopped) ReportTransferFailure(engine, address, *transfer);
    return;
  }
  // Checked before the encoding option, so BINARY never selects an encoding.
  if (IsBinaryPageOption(option)) {
    result = encodings::ByteListText(body);
    return;
  }
  const encodings::Encoding encoding =
      EncodingOfPageOption(option).value_or(PageEncoding(body, transfer->contentType));
  result = files::WithCrLf(encodings::DecodeBytes(body, encoding));
}

}  // namespace rvk::library::network
