// The verbs of file associations: what 関連づけ registered (and programs wrote below HKEY_CLASSES_ROOT) for
// opening, editing or printing a kind of document, as 開け with a verb looks it up.
#pragma once

#include <optional>

#include "lang/text/text.h"

namespace rvk::library::registry {

// The command line registered for `verb` ("" means open) on the document's extension: the default value of
// HKEY_CLASSES_ROOT\TYPE\shell\VERB\command, TYPE being the default value of HKEY_CLASSES_ROOT\.EXTENSION.
std::optional<Text> AssociatedCommandLine(TextView document, TextView verb);

}  // namespace rvk::library::registry
