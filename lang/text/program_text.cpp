/*
 * Turns a program file's bytes into text, choosing UTF-8 or CP932 from the bytes themselves, then
 * puts a CR before every LF that lacks one.
 */
#include "lang/text/program_text.h"

#include "lang/text/utf.h"
#include "library/encodings/cp932.h"

namespace rvk::text {

Text DecodeProgramBytes(std::string_view bytes) {
  Text decoded;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    decoded = FromUtf8(bytes.substr(3));
  } else if (IsValidUtf8(bytes)) {
    decoded = FromUtf8(bytes);
  } else {
    decoded = encodings::DecodeCp932(bytes);
  }
  Text out;
  out.reserve(decoded.size() + decoded.size() / 16);
  for (size_t i = 0; i < decoded.size(); ++i) {
    // An LF that already follows a CR is left alone, so CR LF never becomes CR CR LF.
    if (decoded[i] == u'\n' && (i == 0 || decoded[i - 1] != u'\r')) out += u'\r';
    out += decoded[i];
  }
  return out;
}

}  // namespace rvk::text
