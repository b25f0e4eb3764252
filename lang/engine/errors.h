// The last-error record and the error modes the setting エラー chooses between.
#pragma once

#include <cstdint>

#include "lang/text/text.h"

namespace rvk::engine {

// Every mode records the error first. Show: an OK/Cancel box, Cancel ends the run. Continue: an OK box. Ignore:
// nothing more, for every error. Error procedure: the named procedure runs for every error; errors inside it are
// shown as in continue mode. Report: sent to a hosting editor, else nothing more.
enum ErrorMode : int { kShowErrors = 0, kErrorProcedure = 1, kIgnoreErrors = 2, kContinueOnErrors = 3,
                       kReportErrors = 4 };

struct ErrorRecord {
  Text message;     // formatted, location included
  int32_t number = 0;
  int mode = kShowErrors;
  Text procedure;   // the error procedure of kErrorProcedure
  Text word;        // what the last shown error was about
  int32_t line = 0;
  Text file;
};

// Added to a shown error when the error procedure the setting エラー names does not exist.
inline constexpr TextView kMissingErrorProcedureNote = u"エラーのときに呼ぶ手順「%1」が見つかりません。";

// Our own report for a name whose subsystem is not in this build yet.
inline constexpr TextView kNotAvailableMessage = u"「%1」は、このビルドではまだ使えません。(not available in this build)";
inline constexpr int kNotAvailableNumber = 0;

}  // namespace rvk::engine
