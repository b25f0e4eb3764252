// One error as the reporting routine hands it to the dialogs: a box shows `boxText`; the terminal prints the parts
// on one line with the statement under it.
#pragma once

#include <functional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

struct ErrorReport {
  int number = 0;
  Text message;     // the filled message, without the location
  Text file;        // the program file the error is in; empty when not known
  int line = 0;     // 1-based; 0 when not known
  Text statement;   // the statement's text as read; empty when not known
  Text boxText;     // the message as a box shows it: with the location line unless the run is packaged
  // Further lines of advice (nearest command names, the form the line was meant to have); called only when the
  // report is actually printed, so an error repeated in a loop costs no search after its first time.
  std::function<std::vector<Text>()> hints;
};

}  // namespace rvk::engine
