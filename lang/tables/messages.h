// The numbered error messages that ReportError looks up by number.
#pragma once

#include "lang/text/text.h"

namespace rvk::tables {

// The stored text of message `number` (line breaks still as backslash-n pairs); empty when there is no such number.
TextView NumberedMessage(int number);

}  // namespace rvk::tables
