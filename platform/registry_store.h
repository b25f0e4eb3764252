// The registry: our own file store in the ".reg" text syntax.
//
// The store is one UTF-8 file, by default $XDG_CONFIG_HOME/rvkrun/registry.reg (~/.config/rvkrun/registry.reg
// without XDG_CONFIG_HOME); RVKRUN_REGISTRY names another file. It reads like an exported registry file:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\RVKScript\Secure]
//   "Key"="115"
//   "Count"=dword:0000002a
//
// Keys are full paths starting with the hive name; key paths and value names compare without regard to ASCII
// letter case and are taken literally ("." and ".." are ordinary names), so no path can climb out of its key.
// A value name "" is the key's default value (written @=). Text values holding control characters are written as
// hex(1): (UTF-16LE bytes), so every text survives the round trip; values of other types are kept as written.
//
// Reads tolerate a missing file (an empty store); a store that is not a regular file (or larger than 64 MB) cannot
// be read. Every change is one step under an exclusive lock on the store's folder: re-read, change, write a temporary file in the same folder and rename it over the store, so
// readers see the old or the new store, never a half-written one, and concurrent writers lose nothing.
//
// This is the process-level store. A program's registry changes must not call it directly: they go through
// engine::ProtectedRegistryUpdate or ProtectedRegistryWrite (lang/engine/safety.h), which ask the protection first
// (group 0). Changing it directly is for the machine's user (rvkrun --protection) and for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/text/text.h"

namespace rvk::platform {

// The per-user application settings of the runtime: one sub-key per section.
inline constexpr TextView kApplicationSettingsKey = u"HKEY_CURRENT_USER\\Software\\RVKScript";
// The protection setting: value "Key" of section "Secure".
inline constexpr TextView kProtectionKey = u"HKEY_CURRENT_USER\\Software\\RVKScript\\Secure";
inline constexpr TextView kProtectionValueName = u"Key";

struct RegistryValue {
  enum class Kind { kString, kDword, kOther };
  Kind kind = Kind::kString;
  Text text;           // kString: the value; kOther: the data as written after "=" (for example hex(2):41,00,00,00)
  uint32_t dword = 0;  // kDword

  static RegistryValue String(Text value) { return {Kind::kString, std::move(value), 0}; }
  static RegistryValue Dword(uint32_t value) { return {Kind::kDword, {}, value}; }
  bool operator==(const RegistryValue&) const = default;
};

// The type number and bytes of data written as hex ("hex:01,02" is type 3, "hex(2):41,00,00,00" type 2); nothing
// when `written` is not such data.
struct RegistryHexData {
  int type = 3;
  std::string bytes;
};
std::optional<RegistryHexData> DecodeRegistryHexData(TextView written);

// The store's contents in memory, in file order.
class RegistryData {
 public:
  // Lines that are not understood are skipped. A file starting with a UTF-16LE byte-order mark (an export made
  // elsewhere) is read as UTF-16LE.
  static RegistryData Parse(std::string_view bytes);
  std::string Serialize() const;

  const RegistryValue* Find(TextView key, TextView name) const;
  // The key itself or any key below it.
  bool HasKey(TextView key) const;
  std::vector<Text> ValueNames(TextView key) const;
  // The names of the keys directly below `key`, in file order.
  std::vector<Text> SubKeyNames(TextView key) const;

  // False when the key path or the name holds a control character or a lone surrogate, which the file cannot carry.
  bool CreateKey(TextView key);
  bool Set(TextView key, TextView name, RegistryValue value);
  // False when there was nothing to remove.
  bool Remove(TextView key, TextView name);
  // Removes the key with every key below it.
  bool RemoveKey(TextView key);

 private:
  struct Entry {
    Text name;
    RegistryValue value;
  };
  struct Key {
    Text path;
    std::vector<Entry> values;
  };
  Key* FindKey(TextView key);
  const Key* FindKey(TextView key) const;

  std::vector<Key> keys_;
};

// The path of the store: RVKRUN_REGISTRY, else $XDG_CONFIG_HOME/rvkrun/registry.reg, else
// $HOME/.config/rvkrun/registry.reg. Read from the environment at every call.
std::filesystem::path RegistryStorePath();

class RegistryStore {
 public:
  explicit RegistryStore(std::filesystem::path file = RegistryStorePath());

  const std::filesystem::path& file() const { return file_; }

  // The whole store; empty when the file does not exist. Nothing, with `error`, when it exists but cannot be read.
  std::optional<RegistryData> Load(std::string* error = nullptr) const;
  // One value; nothing when absent or when the store cannot be read (then `error` says why).
  std::optional<RegistryValue> Read(TextView key, TextView name, std::string* error = nullptr) const;

  // Changes the store in one locked step (see above). `change` returns false to leave the file as it is; it must
  // not use the store itself. False, with `error`, when the store cannot be read or written: an existing store
  // that cannot be read is never replaced. Missing folders are made (mode 0700); a new store gets mode 0600.
  bool Update(const std::function<bool(RegistryData&)>& change, std::string* error = nullptr);
  bool WriteString(TextView key, TextView name, TextView value, std::string* error = nullptr);
  bool WriteDword(TextView key, TextView name, uint32_t value, std::string* error = nullptr);
  // True also when the value did not exist.
  bool DeleteValue(TextView key, TextView name, std::string* error = nullptr);

 private:
  std::filesystem::path file_;
};

// True when `path` (as this system names it: ToNativePath first) is the store's file, its lock file or one of its
// temporary files, named directly, through a link, or as another name of the same file. File commands of a
// program refuse to write, move or delete these.
bool IsRegistryStoreFile(const std::filesystem::path& path);
// The same for the entry `name` of an open folder (any descriptor of it, O_PATH included), for writers that
// resolved their path once and work relative to the folder: the folder is the store's and the name one of its
// files, or the entry is another name of the store's file or its lock file.
bool IsRegistryStoreEntry(int folder, const std::string& name);
// True when `path` is a folder holding the store at any depth; file commands refuse to delete, move or rename it.
bool HoldsRegistryStore(const std::filesystem::path& path);

}  // namespace rvk::platform
