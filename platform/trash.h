// The desktop's trash (the language's recycle bin), through GIO, which follows the freedesktop trash rules: the
// home trash under $XDG_DATA_HOME/Trash, or the trash folder at the top of another file system.
#pragma once

#include <string>

namespace rvk::platform {

// Moves a file or a folder into the trash. False, with what failed in `error`, when it could not be done (no
// trash on that file system, no permission); the file is then left where it was.
bool MoveToTrash(const std::string& nativePath, std::string* error);

}  // namespace rvk::platform
