// The protection setting ("保護機能"): what the machine's user lets programs do.
//
// The setting is a text of digits in the registry store (platform::kProtectionKey, value "Key"); the user sets it
// with `rvkrun --protection DIGITS`. The top-level run reads it once, after the interpreter reset
// (Engine::LoadProtection), and the groups it switches on stay fixed for the whole process: a nested run does not
// read it again, so a program cannot lift its protection for the programs it runs. Protected commands ask
// Engine::ConfirmProtected(group) before they do anything and return at once when it refuses.
//
// Groups: 0 registry writing, 1 file writing and document opening, 2 system (starting programs, shutting down,
// file associations), 3 native code (also refused when group 2 is on), 4 ask the user before every protected
// command.
#pragma once

#include <bitset>
#include <functional>
#include <string>

#include "lang/text/text.h"
#include "platform/registry_store.h"

namespace rvk::engine {

class Engine;

inline constexpr int kRegistryGroup = 0;
inline constexpr int kFileGroup = 1;
inline constexpr int kSystemGroup = 2;
inline constexpr int kNativeCodeGroup = 3;
inline constexpr int kAskFirstGroup = 4;

// A setting read digit by digit: the first digit is a parity digit, the last a check digit, the ones between
// the groups switched on. Non-digits repeat the group before them.
struct ProtectionSetting {
  std::bitset<10> groups;
  bool intact = true;
};
ProtectionSetting ReadProtectionSetting(TextView setting);
// The setting as stored (empty when absent); empty with `error` set when the store cannot be read.
Text StoredProtectionSetting(std::string* error);

// A program's registry change: asks ConfirmProtected(kRegistryGroup) first and changes nothing when refused.
// Every write or deletion a program makes in the registry store goes through here, never through
// platform::RegistryStore directly, so that the protection value itself is guarded like any other. False when
// refused (error 99 is already reported) or when the store fails (`error` says why; the caller reports it).
bool ProtectedRegistryUpdate(Engine& engine, const std::function<bool(platform::RegistryData&)>& change,
                             std::string* error = nullptr);
// A text value, creating the key when missing.
bool ProtectedRegistryWrite(Engine& engine, TextView key, TextView name, TextView value,
                            std::string* error = nullptr);

}  // namespace rvk::engine
