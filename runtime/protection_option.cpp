/*
 * Handles the --protection option: CheckProtectionDigits says why given digits cannot be stored,
 * and RunProtectionOption either shows the stored setting or writes or deletes it through
 * platform::RegistryStore. In both cases DescribeSetting lists the groups the setting switches on,
 * as engine::ReadProtectionSetting reads them, and whether it is damaged.
 */
#include "runtime/protection_option.h"

#include <ostream>

#include "lang/engine/safety.h"
#include "lang/text/utf.h"
#include "platform/registry_store.h"

namespace rvk::runtime {

namespace {

// Only groups 0 to 4 have a meaning; any other group switched on is listed as having none.
const char* GroupMeaning(int group) {
  switch (group) {
    case 0: return "registry writing";
    case 1: return "file writing and document opening";
    case 2: return "system: starting programs, shutting down, file associations (and native code)";
    case 3: return "native code";
    case 4: return "ask before every protected command";
    default: return "no meaning";
  }
}

void DescribeSetting(const std::string& digits, std::ostream& out) {
  const engine::ProtectionSetting setting = engine::ReadProtectionSetting(text::FromUtf8(digits));
  // Groups 0 to 9 are each tested, one line per switched-on group.
  for (int group = 0; group < 10; ++group) {
    if (setting.groups[static_cast<size_t>(group)]) out << "  group " << group << ": " << GroupMeaning(group) << "\n";
  }
  if (!setting.intact) out << "  the setting is damaged: every run reports it\n";
}

}  // namespace

std::string CheckProtectionDigits(const std::string& digits) {
  for (char c : digits) {
    // Any character other than 0 to 9, a sign or space included, rejects the whole text.
    if (c < '0' || c > '9') {
      return "--protection takes digits only (a parity digit, the groups to switch on, a check digit): " + digits;
    }
  }
  // Digits that ReadProtectionSetting finds not intact are refused so that runs do not report the
  // setting as damaged.
  if (!engine::ReadProtectionSetting(text::FromUtf8(digits)).intact) {
    return "--protection " + digits +
           ": the first digit must equal (the group digits + the last digit - 5) modulo 2";
  }
  return {};
}

int RunProtectionOption(const std::optional<std::string>& digits, std::ostream& out, std::ostream& err) {
  platform::RegistryStore store;
  std::string error;
  // Without digits the stored setting is shown; a read error gives exit code 1, and an empty
  // setting is shown as none.
  if (!digits) {
    const std::string shown = text::ToUtf8(engine::StoredProtectionSetting(&error));
    if (!error.empty()) {
      err << "rvkrun: " << error << "\n";
      return 1;
    }
    out << "protection: " << (shown.empty() ? "none" : shown) << " (" << store.file().string() << ")\n";
    DescribeSetting(shown, out);
    return 0;
  }
  // An empty text deletes the stored value; any other digits are written as the new value.
  const bool stored = digits->empty()
                          ? store.DeleteValue(platform::kProtectionKey, platform::kProtectionValueName, &error)
                          : store.WriteString(platform::kProtectionKey, platform::kProtectionValueName,
                                              text::FromUtf8(*digits), &error);
  if (!stored) {
    err << "rvkrun: " << error << "\n";
    return 1;
  }
  out << "protection: " << (digits->empty() ? "none" : *digits) << " (" << store.file().string()
      << "), from the next run on\n";
  DescribeSetting(*digits, out);
  return 0;
}

}  // namespace rvk::runtime
