// Facts about the running executable that the OS keeps.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace rvk::platform {

// The path of the running executable ("" when it cannot be read).
std::string ExecutablePath();
// Its modification time.
std::optional<std::time_t> ExecutableModificationTime();
// True when another process runs the same executable file.
bool AnotherInstanceRunning();

}  // namespace rvk::platform
