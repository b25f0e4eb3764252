// Command lines written the Windows way ("C:\Program Files\Editor\edit.exe" /n "%1"), cut into arguments for a
// system that starts programs from an argument list, without a shell.
#pragma once

#include <vector>

#include "lang/text/text.h"

namespace rvk::platform {

// The rules of the Windows command-line parser: blanks and tabs separate arguments outside double quotation
// marks; the program name (the first argument) ends at its closing quotation mark or at a blank and takes
// backslashes literally; in the other arguments 2n backslashes before a quotation mark give n backslashes and the
// mark opens or closes a quoted part, 2n+1 give n backslashes and a literal mark, "" inside a quoted part is one
// literal mark, and other backslashes are literal.
std::vector<Text> SplitWindowsCommandLine(TextView commandLine);

}  // namespace rvk::platform
