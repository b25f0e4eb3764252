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

// Bytes read from a file with no encoding named: UTF-8 when they start with a byte-order mark (which goes) or are
// valid UTF-8, else CP932, as program files are read.
Text DecodeUnlabelled(std::string_view bytes);

// The encoding files are written in when the program names none: CP932 unless the user chose UTF-8
// (rvkrun --file-encoding=utf-8, or RVKRUN_FILE_ENCODING).
Encoding DefaultWriteEncoding();
void SetDefaultWriteEncoding(Encoding encoding);
// "utf-8" / "utf8" and "cp932" / "shift_jis" / "sjis", in any letter case; nothing for any other name.
std::optional<Encoding> WriteEncodingNamed(std::string_view name);

// An option word as the file functions, ＵＲＬ形式 and 復元 compare it: upper case, then full width, so "euc",
// "Euc" and "ＥＵＣ" are one word and "ﾊﾞｲﾅﾘ" is "バイナリ".
Text OptionWord(TextView option);
// "ＥＵＣ", "ＪＩＳ" and "ＵＴＦ８" (after OptionWord); nothing for any other word.
std::optional<Encoding> EncodingOfOption(TextView option);

}  // namespace rvk::library::encodings
