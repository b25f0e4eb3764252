// The settings file a program names with the setting 設定ファイル, read and written as a whole.
//
// A name without a folder lies in the Windows folder (the runtime's configuration folder), as the profile-file
// rules place such names; other names are the program's paths. The file is read as UTF-8 when it starts with a
// byte-order mark or is valid UTF-8 holding non-ASCII text, else as CP932, and written back the same way (a new
// file in CP932). Every change replaces the file whole (platform/file_writing.h), so no reader sees half of it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lang/text/text.h"
#include "library/registry/profile_text.h"

namespace rvk::library::registry {

// The file the name means, in this system's form.
std::string ProfileFilePath(TextView fileName);

// The value of `key` in `section`, or nothing when the file, the section or the key is missing.
std::optional<Text> ReadProfile(TextView fileName, TextView section, TextView key);

// Reads the file (a missing one is empty), applies `change` and writes the file back when `change` returns true.
// False with `failure` saying why when the file cannot be read or written, or is the registry store.
bool ChangeProfile(TextView fileName, const std::function<bool(ProfileText&)>& change, std::string& failure);

}  // namespace rvk::library::registry
