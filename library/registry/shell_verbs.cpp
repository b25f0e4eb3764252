/*
 * Finds the command line registered for a document in two lookups: the extension's default value
 * below HKEY_CLASSES_ROOT names a type, and that type's shell\VERB\command default value is the
 * result. Any step that fails gives nothing, with no error.
 */
#include "library/registry/shell_verbs.h"

#include "library/files/paths.h"
#include "platform/registry_store.h"

namespace rvk::library::registry {

std::optional<Text> AssociatedCommandLine(TextView document, TextView verb) {
  const Text extension = files::ExtensionOf(document);
  if (extension.empty()) return std::nullopt;
  const std::optional<platform::RegistryData> data = platform::RegistryStore().Load();
  if (!data) return std::nullopt;
  const platform::RegistryValue* type = data->Find(u"HKEY_CLASSES_ROOT\\." + extension, u"");
  // A type containing a backslash would reach into a different key path once spliced into the
  // command key below, so it is refused, and so is a verb containing one.
  if (!type || type->kind != platform::RegistryValue::Kind::kString || type->text.empty() ||
      type->text.find(u'\\') != Text::npos) {
    return std::nullopt;
  }
  const Text verbName = verb.empty() ? Text(u"open") : Text(verb);
  if (verbName.find(u'\\') != Text::npos) return std::nullopt;
  const platform::RegistryValue* command =
      data->Find(u"HKEY_CLASSES_ROOT\\" + type->text + u"\\shell\\" + verbName + u"\\command", u"");
  if (!command || command->kind != platform::RegistryValue::Kind::kString || command->text.empty()) {
    return std::nullopt;
  }
  return command->text;
}

}  // namespace rvk::library::registry
