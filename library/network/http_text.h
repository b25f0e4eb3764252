// How ＨＴＴＰでダウンロード reads a page's bytes as text.
#pragma once

#include <optional>
#include <string_view>

#include "lang/text/text.h"
#include "library/encodings/encoding.h"

namespace rvk::library::network {

// The encoding an option word names, compared in half width and upper case: EUC, JIS, UTF8; any other word the
// system code page; nothing without a word.
std::optional<encodings::Encoding> EncodingOfPageOption(TextView option);
// BINARY or ﾊﾞｲﾅﾘ: the page as a byte list.
bool IsBinaryPageOption(TextView option);

// Without an option: the charset a <meta> tag of the page declares (http-equiv or charset form), else the one of
// the Content-Type header; euc-jp, iso-2022-jp and utf-8 select their encodings, anything else (or nothing) the
// system code page.
encodings::Encoding PageEncoding(std::string_view body, std::string_view contentType);

}  // namespace rvk::library::network
