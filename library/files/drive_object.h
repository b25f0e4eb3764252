// The disk-drive object (ドライブＣ): its properties read by their vocabulary words (空き容量, 合計サイズ …) or by
// their own names (FreeSpace, TotalSize …). A drive letter names the folder the path mapping gives its root
// ("C:\" is "/"); the numbers come from statvfs on that folder and the file system from the mount that holds it.
#pragma once

#include <optional>
#include <string_view>

#include "lang/text/text.h"

namespace rvk::library::files {

// The drive's own property name for a vocabulary word or an own name (合計容量 → TotalSize); none when the drive
// has no such property.
std::optional<TextView> DrivePropertyName(TextView property);

// The value of an own property name of drive `letter` (A to Z); yes/no values read "1" or "0". Sizes of a
// folder that cannot be measured read "" (and IsReady "0").
Text DrivePropertyValue(char16_t letter, TextView ownName);

// From the text of /proc/self/mounts: the file system type and source device of the mount that holds `folder`
// (the longest mount point that is a prefix of it).
struct MountOf {
  std::string type;
  std::string source;
};
MountOf FindMount(std::string_view mounts, std::string_view folder);

}  // namespace rvk::library::files
