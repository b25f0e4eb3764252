// The byte encodings a program can name, and the option words it names them with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

enum class Encoding { kSystem, kEucJp, kIso2022Jp, kUtf8 };

// kSystem is the system code page, CP932.
Text DecodeBytes(std::string_view bytes, Encoding encoding);
std::string EncodeText(TextView text, Encoding encoding);

// An option word as the file functions, ＵＲＬ形式 and 復元 compare it: upper case, then full width, so "euc",
// "Euc" and "ＥＵＣ" are one word and "ﾊﾞｲﾅﾘ" is "バイナリ".
Text OptionWord(TextView option);
// "ＥＵＣ", "ＪＩＳ" and "ＵＴＦ８" (after OptionWord); nothing for any other word.
std::optional<Encoding> EncodingOfOption(TextView option);

}  // namespace rvk::library::encodings
