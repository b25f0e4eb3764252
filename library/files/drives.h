// Drives: here one tree, so the root folder first, then the mount points of the file systems on devices (disks,
// memory sticks, optical discs) in the order the system mounted them. Each ends with "/".
#pragma once

#include <string_view>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::files {

// From the text of /proc/self/mounts (one mount a line: source, mount point with octal escapes, type, ...).
std::vector<Text> DriveRootsFromMounts(std::string_view mounts);
std::vector<Text> DriveRoots();

}  // namespace rvk::library::files
