#include "library/registry/application_settings.h"

#include <string>

#include "lang/text/utf.h"
#include "platform/registry_store.h"

namespace rvk::library::registry {

using namespace engine;

namespace {

constexpr TextView kProgramWord = u"プログラム名";

// A program name is one key name: not empty, no "\" (which would name a key inside another program's).
bool IsProgramName(TextView program) { return !program.empty() && program.find(u'\\') == TextView::npos; }

Text ProgramKey(TextView program) {
  return Text(platform::kApplicationSettingsKey) + u"\\AppSettings\\" + Text(program);
}

}  // namespace

std::optional<Text> ReadApplicationSetting(const Text& program, const Text& name) {
  if (!IsProgramName(program)) return std::nullopt;
  const std::optional<platform::RegistryValue> value = platform::RegistryStore().Read(ProgramKey(program), name);
  if (!value || value->kind != platform::RegistryValue::Kind::kString) return std::nullopt;
  return value->text;
}

void WriteApplicationSetting(Engine& engine, const std::vector<Text>& words, const Text& value) {
  const Text& program = words[0];
  if (!IsProgramName(program)) {
    engine.ReportError(41, kStopIcon, Text(kProgramWord));
    return;
  }
  const bool named = words.size() > 1;
  if (!named && !value.empty()) {
    engine.ReportError(35, kStopIcon);
    return;
  }
  const Text key = ProgramKey(program);
  std::string error;
  bool storable = true;
  // The one write a program makes to the store that is not a registry write of its own: see the header.
  const bool done = platform::RegistryStore().Update([&](platform::RegistryData& data) {
    if (!named) return data.RemoveKey(key);
    if (value.empty()) return data.Remove(key, words[1]);
    storable = data.Set(key, words[1], platform::RegistryValue::String(value));
    return storable;
  }, &error);
  if (!done || !storable) {
    if (!storable) error = "a setting name cannot hold a control character";
    FailureScope failure(engine, text::FromUtf8(error));
    engine.ReportError(26, kWarningIcon, u"HKEY_CURRENT_USER");
  }
}

}  // namespace rvk::library::registry
