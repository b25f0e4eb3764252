/*
 * Splits written registry paths into hive, sub-key and value name and builds the store's key from
 * them. The hive is upper-cased in the key while the sub-key keeps its written spelling.
 * NamesAreWhole rejects empty key names. HiveName stays separate from the parsers, so each caller
 * decides whether an unknown hive is an error.
 */
#include "library/registry/registry_paths.h"

namespace rvk::library::registry {

namespace {

// Upper-case, so they compare directly with UpperCase's result.
constexpr TextView kHives[] = {
    u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",     u"HKEY_LOCAL_MACHINE", u"HKEY_USERS",
    u"HKEY_PERFORMANCE_DATA", u"HKEY_CURRENT_CONFIG", u"HKEY_DYN_DATA",
};

Text UpperCase(TextView text) {
  Text upper(text);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  }
  return upper;
}

// Each "\"-separated name of a sub-key path is non-empty.
bool NamesAreWhole(TextView subKey) {
  // An empty sub-key is the hive itself and passes.
  if (subKey.empty()) return true;
  size_t start = 0;
  for (;;) {
    const size_t slash = subKey.find(u'\\', start);
    // `slash == start` catches a leading or doubled "\", and `start == size` a trailing one:
    // "A\\B" and "A\B\" both fail.
    if (slash == start || start == subKey.size()) return false;
    if (slash == TextView::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

std::optional<Text> HiveName(TextView name) {
  const Text upper = UpperCase(name);
  for (TextView hive : kHives) {
    if (upper == hive) return upper;
  }
  return std::nullopt;
}

Text HivePart(TextView path) { return Text(path.substr(0, path.find(u'\\'))); }

std::optional<RegistryValuePath> ParseValuePath(TextView path) {
  const size_t first = path.find(u'\\');
  if (first == TextView::npos) return std::nullopt;
  const size_t last = path.rfind(u'\\');
  RegistryValuePath result;
  result.hive = Text(path.substr(0, first));
  // With a single "\" there is no sub-key: "HKEY_CURRENT_USER\Size" gives the key
  // "HKEY_CURRENT_USER" and the name "Size".
  const TextView subKey = first == last ? TextView() : path.substr(first + 1, last - first - 1);
  // Two adjacent "\" right after the hive leave an empty sub-key between different first and last
  // positions, which is refused.
  if (!NamesAreWhole(subKey) || (first != last && subKey.empty())) return std::nullopt;
  result.key = UpperCase(result.hive);
  if (!subKey.empty()) result.key += u'\\' + Text(subKey);
  result.name = Text(path.substr(last + 1));
  // Counted so callers can demand a sub-key: WriteRegistry requires at least two.
  for (char16_t c : path) result.separators += c == u'\\';
  return result;
}

std::optional<Text> ParseKeyPath(TextView path) {
  const size_t first = path.find(u'\\');
  if (first == TextView::npos) return std::nullopt;
  TextView subKey = path.substr(first + 1);
  // One "\" at the end names the same key, as the system's key functions read it.
  if (!subKey.empty() && subKey.back() == u'\\') subKey.remove_suffix(1);
  if (!NamesAreWhole(subKey)) return std::nullopt;
  Text key = UpperCase(path.substr(0, first));
  if (!subKey.empty()) key += u'\\' + Text(subKey);
  return key;
}

}  // namespace rvk::library::registry
