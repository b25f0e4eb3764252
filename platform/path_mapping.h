// Paths as programs write them, mapped to this system's paths.
//
// Programs written for the language's home system use "\" between folders and start absolute paths with a drive
// letter. Here there is one tree, so "\" becomes "/" and a drive letter is dropped: "C:\data\a.txt" names
// /data/a.txt. A drive letter alone ("C:") means the current folder, and "C:name" is relative to it, as there.
#pragma once

#include "lang/text/text.h"

namespace rvk::platform {

Text ToNativePath(TextView path);

}  // namespace rvk::platform
