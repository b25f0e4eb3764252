// JIS X 0208 codes and their CP932 (Shift-JIS) codes: the arithmetic EUC-JP and ISO-2022-JP are built on.
//
// CP932 holds some characters twice: the IBM extensions (FA40..FC4B) repeat characters of JIS X 0208, of NEC's
// row 13 (87xx) or of the NEC-selected IBM extensions (ED40..EEFC). Only the latter have a place in the JIS code
// space, so an IBM-extension code is first replaced by the lowest other code of the same character. The
// user-defined area (F040..F9FC) has no JIS form.
#pragma once

#include <optional>

namespace rvk::library::encodings {

// A JIS X 0208 code: row byte and cell byte, each 0x21..0x7E.
struct JisPair {
  unsigned char first = 0;
  unsigned char second = 0;
};

inline bool IsJisByte(int byte) { return byte >= 0x21 && byte <= 0x7E; }

// The Shift-JIS code (lead << 8 | trail) of a JIS pair whose bytes are 0x21..0x7E.
int JisToShiftJis(JisPair pair);

// The JIS pair of a CP932 double-byte code, or nothing when the code has no place in JIS X 0208's code space.
std::optional<JisPair> ShiftJisToJis(int code);

}  // namespace rvk::library::encodings
