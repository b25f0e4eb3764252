// The registry, settings-file and application-settings commands and functions, as the tables wire them.
//
// 設定 reads and writes three stores, chosen by the first word of its target: レジストリの「HIVE\key\name」 (the
// registry store, platform/registry_store.h), 設定ファイルの「section」の「key」 (the file the setting 設定ファイル
// names, library/registry/profile_file.h) and PROGRAMの NAME (the per-user application settings, one key per
// program below the runtime's own key). Every registry write and deletion a program makes asks the protection's
// registry group first; application settings live in keys of their own and cannot reach the protection value.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::registry {

void SettingFunction(Text& result, const Text& argument, engine::Engine& engine);          // 設定 (function)
void SettingCommand(engine::Statement& statement, engine::ProgramContext& context);         // 設定 (command)
void RegistryValueList(Text& result, const Text& argument, engine::Engine& engine);        // レジストリの値一覧
void RegistrySubKeyList(Text& result, const Text& argument, engine::Engine& engine);       // レジストリのサブキー一覧
void SettingsFileFunction(Text& result, const Text& argument, engine::Engine& engine);     // 設定ファイル (function)
void SettingsFileSetting(engine::Statement& statement, engine::Engine& engine);             // 設定ファイル (setting)
void Associate(engine::Statement& statement, engine::ProgramContext& context);              // 関連づけ

// 削除 of レジストリの…, 設定ファイルの… and …の関連付け; false when `operand` is none of these forms.
bool DeleteStoredSetting(engine::Statement& statement, engine::Engine& engine);

}  // namespace rvk::library::registry
