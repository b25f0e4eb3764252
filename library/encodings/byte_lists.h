// Byte lists: bytes written as decimal numbers 0 to 255 joined with "," (a list text).
#pragma once

#include <string>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::encodings {

// "65,66" for "AB"; no bytes give the empty text.
Text ByteListText(std::string_view bytes);

struct ByteListReading {
  std::string bytes;        // the items that are whole numbers 0 to 255, in order
  bool allBytes = true;     // every item was one
  bool allNumbers = true;   // every item was a number at all (a number out of range is still a number)
};
// Reads a list as ListToItems cuts it ("、" and "，" separate too; blanks around a number are allowed). The
// empty text is the empty list; an empty item is not a number.
ByteListReading ReadByteList(TextView list);

}  // namespace rvk::library::encodings
