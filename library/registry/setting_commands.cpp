// 設定 (command and function), the registry lists, the settings file's name, and 削除 of registry keys and
// settings-file entries.
#include <string>

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/safety.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/files/file_support.h"
#include "library/registry/application_settings.h"
#include "library/registry/associations.h"
#include "library/registry/profile_file.h"
#include "library/registry/registry_commands.h"
#include "library/registry/registry_paths.h"
#include "library/registry/registry_values.h"
#include "library/registry/target_words.h"
#include "platform/registry_store.h"

namespace rvk::library::registry {

using namespace engine;

namespace {

constexpr TextView kRegistryWord = u"レジストリ";
constexpr TextView kSettingsFileWord = u"設定ファイル";
constexpr TextView kMissingInformation = u"設定に必要な情報が不足しています。";
constexpr TextView kSystemKeyRefusal = u"このキーはシステムに影響を及ぼすため削除できません。\\n%1";
constexpr TextView kDefaultValueName = u"(既定)";
constexpr TextView kCompletely = u"完全";

// The registry store as a program reads it; nothing after reporting when the store exists but cannot be read.
std::optional<platform::RegistryData> LoadStore(Engine& engine) {
  std::string error;
  std::optional<platform::RegistryData> data = platform::RegistryStore().Load(&error);
  if (!data) {
    FailureScope failure(engine, text::FromUtf8(error));
    engine.ReportError(999, kWarningIcon, text::FromUtf8(error));
  }
  return data;
}

Text RegistryRead(Engine& engine, const RegistryValuePath& path, const Text& defaultValue) {
  const std::optional<platform::RegistryData> data = LoadStore(engine);
  if (!data) return defaultValue;
  const platform::RegistryValue* value = data->Find(path.key, path.name);
  // A missing key or value gives the caller's default.
  return value ? ValueText(*value) : defaultValue;
}

// The words of a target, evaluated, except a first word that names a store: 設定ファイル is also the function
// that gives the settings file's name, which must not take the word's place.
std::vector<Text> TargetWords(Engine& engine, TextView phrase) {
  std::vector<Text> words = SplitAtNo(phrase, nullptr);
  for (size_t i = 0; i < words.size(); ++i) {
    if (i == 0 && (words[0] == kRegistryWord || words[0] == kSettingsFileWord)) continue;
    words[i] = engine.EvaluatePhrase(words[i]);
  }
  return words;
}

void ReportMissingInformation(Engine& engine) {
  engine.ReportErrorText(Text(kMissingInformation), 90, kStopIcon);
}

// The settings file's value problems are refused before anything is written: a value cannot add a line.
bool CheckProfileNames(Engine& engine, const Text& section, const Text* key, const Text* value) {
  std::optional<Text> problem = ProfileSectionProblem(section);
  if (!problem && key) problem = ProfileKeyProblem(*key);
  if (!problem && value) problem = ProfileValueProblem(*value);
  if (!problem) return true;
  engine.ReportErrorText(Text(u"設定ファイルへの書き込みが失敗しました。\\n") + *problem, 39, kStopIcon);
  return false;
}

void ReportProfileFailure(Engine& engine, const std::string& failure) {
  FailureScope scope(engine, text::FromUtf8(failure));
  engine.ReportError(39, kStopIcon, text::FromUtf8(failure));
}

void WriteRegistry(Engine& engine, const Text& pathText, const Text& value) {
  const std::optional<RegistryValuePath> path = ParseValuePath(pathText);
  // At least two separators means a sub-key is present, so "HKEY_CURRENT_USER\Size" is refused
  // rather than written straight into a hive.
  if (!path || path->separators < 2 || !HiveName(path->hive)) {
    engine.ReportError(32, kWarningIcon, pathText);
    return;
  }
  std::string error;
  if (!ProtectedRegistryWrite(engine, path->key, path->name, value, &error)) {
    FailureScope failure(engine, text::FromUtf8(error));
    // The report names the hive as written; the store's error text goes to the FailureScope.
    engine.ReportError(26, kWarningIcon, path->hive);
  }
}

void WriteProfile(Engine& engine, const std::vector<Text>& words, const Text& value) {
  // The target needs exactly 設定ファイル, a section and a key, and a settings file must have been
  // named.
  if (words.size() != 3 || engine.SettingsFile.empty()) {
    ReportMissingInformation(engine);
    return;
  }
  if (!CheckProfileNames(engine, words[1], &words[2], &value)) return;
  std::string failure;
  // The change always returns true, so the file is rewritten even when the value was already
  // there.
  const bool done = ChangeProfile(engine.SettingsFile, [&](ProfileText& profile) {
    profile.Write(words[1], words[2], value);
    return true;
  }, failure);
  if (!done) ReportProfileFailure(engine, failure);
}

// The store's key of a key path, or nothing after reporting error 32 (a path without "\" or an unknown hive).
std::optional<Text> KeyOf(Engine& engine, const Text& pathText) {
  std::optional<Text> key = ParseKeyPath(pathText);
  // ParseKeyPath does not check the hive, so it is checked here on the hive as written.
  if (!key || !HiveName(HivePart(pathText))) {
    engine.ReportError(32, kWarningIcon, pathText);
    return std::nullopt;
  }
  return key;
}

void ListKey(Text& result, const Text& argument, Engine& engine, bool subKeys) {
  const Text pathText = engine.EvaluatePhrase(argument);
  const std::optional<Text> key = KeyOf(engine, pathText);
  if (!key) return;
  const std::optional<platform::RegistryData> data = LoadStore(engine);
  if (!data) return;
  // A hive is always there; any other key must exist, itself or through a key below it.
  if (key->find(u'\\') != Text::npos && !data->HasKey(*key)) {
    engine.ReportError(32, kWarningIcon, pathText);
    return;
  }
  std::vector<Text> names = subKeys ? data->SubKeyNames(*key) : data->ValueNames(*key);
  if (!subKeys) {
    for (Text& name : names) {
      // The default value, stored under the empty name, is listed as kDefaultValueName.
      if (name.empty()) name = Text(kDefaultValueName);
    }
  }
  result = ItemsToList(names, u",");
}

void DeleteRegistryKey(Statement& statement, Engine& engine, TextView rest) {
  const Text pathText = engine.EvaluatePhrase(rest);
  const std::optional<Text> key = ParseKeyPath(pathText);
  // A bad path or an unknown hive gets the warning, while a hive alone gets the refusal message.
  if (!key || !HiveName(HivePart(pathText)) || key->find(u'\\') == Text::npos) {
    if (key && HiveName(HivePart(pathText))) {
      engine.ReportErrorText(Text(kSystemKeyRefusal), 30, kStopIcon, pathText);
    } else {
      engine.ReportError(30, kWarningIcon, pathText);
    }
    return;
  }
  const bool completely = reader::TrimSpaces(statement.Target) == kCompletely;
  // The key minus its hive: "HKEY_CURRENT_USER\Software" gives "Software", which has no "\" and so
  // lies directly below the hive.
  const Text subKeyPath = key->substr(key->find(u'\\') + 1);
  // A key directly below its hive is refused unless the program deletes it completely, which refuses a key with
  // keys below it instead.
  if (!completely && subKeyPath.find(u'\\') == Text::npos) {
    engine.ReportErrorText(Text(kSystemKeyRefusal), 30, kStopIcon, pathText);
    return;
  }
  bool asked = false;  // false: the protection refused, and said so
  bool found = false;
  std::string error;
  const bool done = ProtectedRegistryUpdate(engine, [&](platform::RegistryData& data) {
    asked = true;
    // With 完全, a key that still has sub-keys counts as not found, so it is kept and error 30 is
    // reported.
    found = data.HasKey(*key) && !(completely && !data.SubKeyNames(*key).empty());
    return found && data.RemoveKey(*key);
  }, &error);
  // When `asked` stays false the protection refused and already reported, so a second report is
  // avoided.
  if (asked && (!done || !found)) {
    FailureScope failure(engine, text::FromUtf8(error));
    engine.ReportError(30, kWarningIcon, pathText);
  }
}

void DeleteProfileEntry(Engine& engine, TextView rest) {
  if (engine.SettingsFile.empty()) {
    ReportMissingInformation(engine);
    return;
  }
  // Splits at the first の outside comment pairs: the section lies before it and the key after it.
  // Without one, the whole text is the section, and the section is removed.
  const size_t no = reader::FindFirstOutside(rest, u"の", reader::kCommentPairs, rest.empty() ? 0 : 1);
  const Text section = engine.EvaluatePhrase(reader::TrimSpaces(rest.substr(0, no)));
  const std::optional<Text> key =
      no == TextView::npos ? std::nullopt
                           : std::optional<Text>(engine.EvaluatePhrase(reader::TrimSpaces(rest.substr(no + 1))));
  std::string failure;
  const bool done = ChangeProfile(engine.SettingsFile, [&](ProfileText& profile) {
    // Returns false when there is nothing to remove; ChangeProfile then writes nothing and
    // succeeds, so a missing entry reports no error.
    return key ? profile.RemoveKey(section, *key) : profile.RemoveSection(section);
  }, failure);
  if (!done) ReportProfileFailure(engine, failure);
}

}  // namespace

void SettingFunction(Text& result, const Text& argument, Engine& engine) {
  const std::vector<Text> slots = files::ArgumentSlots(argument, 2);
  // The target must hold at least a store word and one more word; otherwise error 35 is reported.
  if (SplitAtNo(slots[0], nullptr).size() < 2) {
    engine.ReportError(35, kStopIcon);
    return;
  }
  // An empty default slot gives empty text without evaluating anything.
  const Text defaultValue = slots[1].empty() ? Text() : engine.EvaluatePhrase(slots[1]);
  const std::vector<Text> words = TargetWords(engine, slots[0]);
  if (words[0] == kRegistryWord) {
    const std::optional<RegistryValuePath> path = ParseValuePath(words[1]);
    if (!path || !HiveName(path->hive)) {
      engine.ReportError(32, kWarningIcon, words[1]);
      return;
    }
    result = RegistryRead(engine, *path, defaultValue);
  } else if (words[0] == kSettingsFileWord) {
    // Without a key word the file is read with an empty key.
    const Text key = words.size() > 2 ? words[2] : Text();
    // An unnamed settings file makes ReadProfile give nothing, so the default is returned.
    result = ReadProfile(engine.SettingsFile, words[1], key).value_or(defaultValue);
  } else {
    // Any other first word is read as the program's name and words[1] as the setting.
    result = ReadApplicationSetting(words[0], words[1]).value_or(defaultValue);
  }
}

void SettingCommand(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // The value is evaluated before the target's words.
  const Text value = engine.EvaluatePhrase(statement.Operand);
  const std::vector<Text> words = TargetWords(engine, statement.Target);
  if (words[0] == kRegistryWord) {
    if (words.size() < 2) {
      engine.ReportError(32, kWarningIcon, Text());
      return;
    }
    WriteRegistry(engine, words[1], value);
  } else if (words[0] == kSettingsFileWord) {
    WriteProfile(engine, words, value);
  } else {
    WriteApplicationSetting(engine, words, value);
  }
}

void RegistryValueList(Text& result, const Text& argument, Engine& engine) {
  ListKey(result, argument, engine, false);
}

void RegistrySubKeyList(Text& result, const Text& argument, Engine& engine) {
  ListKey(result, argument, engine, true);
}

// The argument is ignored; the function only gives the stored name.
void SettingsFileFunction(Text& result, const Text&, Engine& engine) { result = engine.SettingsFile; }

void SettingsFileSetting(Statement& statement, Engine& engine) {
  // The name is only stored here and is checked when a setting is read or written.
  engine.SettingsFile = engine.EvaluatePhrase(statement.Operand);
}

bool DeleteStoredSetting(Statement& statement, Engine& engine) {
  const TextView what = reader::TrimSpaces(statement.Operand);
  constexpr TextView kRegistryPrefix = u"レジストリの";
  constexpr TextView kProfilePrefix = u"設定ファイルの";
  if (what.starts_with(kRegistryPrefix)) {
    DeleteRegistryKey(statement, engine, what.substr(kRegistryPrefix.size()));
  } else if (what.starts_with(kProfilePrefix)) {
    DeleteProfileEntry(engine, what.substr(kProfilePrefix.size()));
  } else if (what.ends_with(u"関連付け") || what.ends_with(u"関連づけ")) {
    // Both spellings are four characters long; the text before them goes to DeleteAssociation as
    // it stands.
    DeleteAssociation(engine, what.substr(0, what.size() - 4));
  } else {
    // False tells the caller the operand is none of these deletions.
    return false;
  }
  return true;
}

}  // namespace rvk::library::registry
