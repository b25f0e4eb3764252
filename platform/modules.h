// Opening the runtime's own dlopen'd modules (the media libraries), found beside the running executable first and
// through the dynamic linker's search path otherwise.
#pragma once

#include <string>

#include "lang/text/text.h"

namespace rvk::platform {

// The module's entry point, or null with `failure` set to why. The module stays loaded for the rest of the
// process: the libraries behind it keep threads and one-time state that cannot be unloaded.
void* OpenModuleEntry(const char* fileName, const char* entryName, Text& failure);

// Where the file of one of the runtime's modules is: beside the running executable (the build tree), or in
// lib/rvkrun/ of the prefix it is installed in. Empty when it is in neither.
std::string ModuleFilePath(const char* fileName);

// A path from the environment made absolute against the folder rvkrun started in (the run later changes to the
// program's folder). Empty stays empty.
std::string AbsoluteFromStart(const std::string& path);

// Remembers the current folder as the start folder, and makes the file of RVKRUN_PRINTER=pdf:FILE absolute;
// rvkrun calls it before the first run.
void RememberStartFolder();

}  // namespace rvk::platform

namespace rvk::platform {

// Whether a sound server or a sound card is there to play to. Without one the media layer plays to nothing at
// the same pace instead of letting the sound libraries try (and complain on standard error).
bool SoundDeviceExists();

}  // namespace rvk::platform
