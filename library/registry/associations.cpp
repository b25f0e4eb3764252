/*
 * Registers and removes file associations in the registry store and mirrors them to the desktop.
 * Associate evaluates the extension, command line, description and icon. It then writes the
 * extension key and the type's name, open command and DefaultIcon keys in one protected update,
 * and only after that calls ProjectFileType. DeleteAssociation asks the protection for the system
 * group, finds the type name under the extension key, and removes that type's key before
 * RemoveFileTypeProjection. In both, the desktop step runs only after the registry update
 * succeeded.
 */
#include "library/registry/associations.h"

#include "lang/engine/binding.h"
#include "lang/engine/safety.h"
#include "lang/reader/brackets.h"
#include "lang/text/utf.h"
#include "library/registry/desktop_file_types.h"
#include "library/registry/registry_commands.h"
#include "platform/registry_store.h"

namespace rvk::library::registry {

using namespace engine;

namespace {

constexpr TextView kClassesRoot = u"HKEY_CLASSES_ROOT";

// The extension as its key names it: "abc" and ".abc" are the same extension.
Text ExtensionKey(TextView extension) {
  if (!extension.empty() && extension.front() == u'.') extension.remove_prefix(1);
  return Text(kClassesRoot) + u"\\." + Text(extension);
}

Text TypeKey(TextView typeName) { return Text(kClassesRoot) + u"\\" + Text(typeName); }

Text UpperCase(TextView text) {
  Text upper(text);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  }
  return upper;
}

// A file type name is one key name.
bool IsTypeName(TextView name) { return !name.empty() && name.find(u'\\') == TextView::npos; }

}  // namespace

void Associate(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text asPhrase = u"として";
  Text withPhrase = u"で";
  // After binding, an empty particle text is treated as a part not written: no description, and
  // the command line doubles as the icon.
  BindParticles(statement, {&asPhrase, &withPhrase});
  Text extension = engine.EvaluatePhrase(statement.Operand);
  // A leading dot is dropped here too, so the type name built from it carries none: ".txt" gives
  // TXTFile.
  if (!extension.empty() && extension.front() == u'.') extension.erase(0, 1);
  const Text commandLine = engine.EvaluatePhrase(statement.Target);
  const Text description = asPhrase.empty() ? Text() : engine.EvaluatePhrase(asPhrase);
  const Text icon = withPhrase.empty() ? commandLine : engine.EvaluatePhrase(withPhrase);
  // A backslash would reach into another key below HKEY_CLASSES_ROOT, so it is rejected with the
  // empty extension.
  if (extension.empty() || extension.find(u'\\') != Text::npos) {
    engine.ReportError(41, kStopIcon, u"拡張子");
    return;
  }
  if (commandLine.empty()) {
    engine.ReportError(40, kStopIcon, u"関連づけるコマンドライン");
    return;
  }

  // The type's values are written in one step, after one question of the protection: a refusal or a failure
  // leaves no half-registered type.
  Text typeName;
  bool asked = false;
  bool written = false;
  std::string error;
  const bool done = ProtectedRegistryUpdate(engine, [&](platform::RegistryData& data) {
    asked = true;
    const Text extensionKey = ExtensionKey(extension);
    const platform::RegistryValue* existing = data.Find(extensionKey, u"");
    // An extension key that already names a usable type is reused, so the new command overwrites
    // that type instead of creating a second one.
    if (existing && existing->kind == platform::RegistryValue::Kind::kString && IsTypeName(existing->text)) {
      typeName = existing->text;
    } else {
      // Only ASCII letters are upper-cased: "abc" becomes "ABCFile".
      typeName = UpperCase(extension) + u"File";
      // Failing to set the extension key ends the update with written still false, which is
      // reported as error 26 below.
      if (!data.Set(extensionKey, u"", platform::RegistryValue::String(typeName))) return false;
    }
    const Text typeKey = TypeKey(typeName);
    // The && chain stops at the first failed Set, and returning false fails the update as a whole.
    written = data.Set(typeKey, u"", platform::RegistryValue::String(description)) &&
              data.Set(typeKey + u"\\shell\\open\\command", u"", platform::RegistryValue::String(commandLine)) &&
              data.Set(typeKey + u"\\DefaultIcon", u"", platform::RegistryValue::String(icon));
    return written;
  }, &error);
  // When the lambda never ran, the function returns without a report, so error 26 is only for an
  // update that started.
  if (!asked) return;
  if (!done || !written) {
    FailureScope failure(engine, text::FromUtf8(error));
    engine.ReportError(26, kWarningIcon, Text(kClassesRoot));
    return;
  }
  std::string failure;
  // The projection's failure is reported as error 999, and the registry entries already written
  // stay in place.
  if (!ProjectFileType({extension, typeName, description, commandLine, icon}, failure)) {
    FailureScope scope(engine, text::FromUtf8(failure));
    engine.ReportError(999, kWarningIcon, text::FromUtf8(failure));
  }
}

void DeleteAssociation(Engine& engine, TextView phrase) {
  if (!engine.ConfirmProtected(kSystemGroup)) return;
  TextView extensionPhrase = reader::TrimSpaces(phrase);
  // A trailing "の" left in the phrase is dropped before the extension is evaluated.
  if (extensionPhrase.ends_with(u"の")) extensionPhrase.remove_suffix(1);
  const Text extension = engine.EvaluatePhrase(reader::TrimSpaces(extensionPhrase));
  const Text extensionKey = ExtensionKey(extension);
  Text typeName;
  bool asked = false;
  bool removed = false;
  std::string error;
  const bool done = ProtectedRegistryUpdate(engine, [&](platform::RegistryData& data) {
    asked = true;
    const platform::RegistryValue* type = data.Find(extensionKey, u"");
    // A missing or unusable type returns false with removed still false, which leads to error 30
    // naming the extension key.
    if (!type || type->kind != platform::RegistryValue::Kind::kString || !IsTypeName(type->text)) return false;
    typeName = type->text;
    removed = data.RemoveKey(TypeKey(typeName));
    return removed;
  }, &error);
  if (!asked) return;
  if (!done || !removed) {
    FailureScope failure(engine, text::FromUtf8(error));
    engine.ReportError(30, kWarningIcon, extensionKey);
    return;
  }
  // typeName is read from the registry inside the update, so the projection removed is the one for
  // the type that was actually registered.
  RemoveFileTypeProjection(typeName);
}

}  // namespace rvk::library::registry
