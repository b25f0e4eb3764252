/*
 * Builds, on first use, one Resource per number from the RVK_MESSAGE and RVK_VOCABULARY table
 * entries. Each entry is kept both as views, for VocabularyEntries and the lookups, and as owned
 * pairs, for VocabularyPairs. Lookups scan the resources and then their entries in stored order,
 * so the first entry with an equal name wins.
 */
#include "lang/engine/vocabulary.h"

#include <algorithm>
#include <vector>

#include "lang/engine/numbers.h"

namespace rvk::engine {

namespace {

struct Resource {
  int number;
  std::vector<VocabularyEntry> entries;
  std::vector<std::pair<Text, Text>> pairs;
};

// Built once: the entries point into the string literals of the tables.
const std::vector<Resource>& Resources() {
  static const std::vector<Resource> resources = [] {
    std::vector<Resource> built;
    auto add = [&built](int number, TextView name, TextView value) {
      auto resource =
          std::find_if(built.begin(), built.end(), [number](const Resource& r) { return r.number == number; });
      // A resource number seen for the first time is appended, so resources keep the order of
      // their first entries; later entries with that number join the existing Resource.
      if (resource == built.end()) resource = built.insert(built.end(), Resource{number, {}, {}});
      resource->entries.push_back({name, value});
      resource->pairs.emplace_back(name, value);
    };
// #n turns message number n into a literal of its digits, and the u"" before it makes the
// concatenated name a UTF-16 literal under kErrorMessages.
#define RVK_MESSAGE(n, text) add(kErrorMessages, u"" #n, text);
#include "lang/tables/messages.def"
#undef RVK_MESSAGE
#define RVK_VOCABULARY(resource, name, value) add(resource, name, value);
#include "lang/tables/vocabulary.def"
#undef RVK_VOCABULARY
    return built;
  }();
  return resources;
}

const VocabularyEntry* FindEntry(int resource, TextView name) {
  for (const VocabularyEntry& entry : VocabularyEntries(resource)) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

std::span<const VocabularyEntry> VocabularyEntries(int resource) {
  for (const Resource& entry : Resources()) {
    if (entry.number == resource) return entry.entries;
  }
  return {};
}

Text LookupVocabulary(int resource, TextView name) {
  const VocabularyEntry* entry = FindEntry(resource, name);
  return entry ? Text(entry->value) : Text();
}

int32_t LookupVocabularyNumber(int resource, TextView name) {
  const VocabularyEntry* entry = FindEntry(resource, name);
  return entry ? VocabularyNumber(entry->value) : -1;
}

int32_t VocabularyNumber(TextView value) {
  int32_t number = 0;
  // Any failure, whether text that is not numeric or a number ToInt32 refuses, gives 0.
  if (!IsNumericText(value) || !ToInt32(ToNumber(value), number)) return 0;
  return number;
}

const std::vector<std::pair<Text, Text>>& VocabularyPairs(int resource) {
  for (const Resource& entry : Resources()) {
    if (entry.number == resource) return entry.pairs;
  }
  static const std::vector<std::pair<Text, Text>> kNone;
  return kNone;
}

}  // namespace rvk::engine
