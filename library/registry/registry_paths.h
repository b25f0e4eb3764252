// Registry paths as programs write them: hive, "\", sub-key path, "\", value name
// (HKEY_CURRENT_USER\Software\Example\Size), and how they name keys and values of the registry store.
#pragma once

#include <optional>

#include "lang/text/text.h"

namespace rvk::library::registry {

// The hive of a path, upper-cased, when it is one of the seven hive names; nothing otherwise.
std::optional<Text> HiveName(TextView name);

struct RegistryValuePath {
  Text hive;     // as written
  Text key;      // the store's key: the upper-cased hive, "\" and the sub-key (the hive alone without one)
  Text name;     // the value name; "" is the key's default value
  int separators = 0;  // the "\" the path holds
};

// Cuts at the first and the last "\": the hive before the first, the value name after the last, the sub-key
// between. Nothing when the path has no "\", or when a key name in it is empty (a doubled "\").
std::optional<RegistryValuePath> ParseValuePath(TextView path);

// A key path, hive "\" sub-key (an empty sub-key is the hive itself): the store's key, or nothing when there is
// no "\" or a key name is empty.
std::optional<Text> ParseKeyPath(TextView path);

// The hive part of a path as written (the text before the first "\"), for messages.
Text HivePart(TextView path);

}  // namespace rvk::library::registry
