/*
 * Tells web addresses from others by their scheme, and reports failed web transfers without any
 * user or password in the address shown.
 */
#include "library/network/web_address.h"

#include "lang/text/utf.h"

namespace rvk::library::network {

using namespace engine;

bool IsWebAddress(TextView address) {
  Text start(address.substr(0, 6));
  for (char16_t& c : start) {
    // Only the first six characters are lowered, which is enough for "https:".
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  }
  return start.starts_with(u"http:") || start.starts_with(u"https:");
}

void ReportTransferFailure(Engine& engine, const Text& address, const TransferResult& result) {
  const Text reason = text::FromUtf8(result.message);
  FailureScope scope(engine, reason);
  const Text shown = text::FromUtf8(AddressForMessages(text::ToUtf8(address)));
  // Error 999 when data had arrived before the failure, 204 when none had.
  if (result.opened) {
    engine.ReportError(999, kStopIcon, shown + u"（" + reason + u"）");
  } else {
    engine.ReportError(204, kStopIcon, shown + u"（" + reason + u"）");
  }
}

}  // namespace rvk::library::network
