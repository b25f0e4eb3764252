// The vocabulary resources: numbered word lists (name=value) that commands read style words, colour names, flags
// and the error messages from. The data lives in lang/tables/vocabulary.def; resource 106 is the message table.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {

// The resources the runtime has.
enum VocabularyResource : int {
  kNoteNames = 104, kDriveProperties = 105, kErrorMessages = 106, kMessageBoxStyles = 201, kArchiverOptions = 202,
  kApplicationNames = 203, kFileAttributes = 204, kConstants = 205, kColourNames = 206, kMouseCursors = 207,
  kColourDialogFlags = 208, kFontDialogFlags = 209, kFileDialogFlags = 210, kComponentFiles = 211,
};

struct VocabularyEntry {
  TextView name;
  TextView value;
};

// A resource's entries in stored order; empty for a resource the runtime does not have.
std::span<const VocabularyEntry> VocabularyEntries(int resource);

// The value of the first entry whose name equals `name` exactly (case and width matter); empty when none.
Text LookupVocabulary(int resource, TextView name);

// The same value read as a whole number: -1 when there is no entry, 0 when the value is not a number.
int32_t LookupVocabularyNumber(int resource, TextView name);

// A vocabulary value read as a whole number (decimal, &H or &O, halves to even); 0 when it is not one.
int32_t VocabularyNumber(TextView value);

// A resource's entries as the pairs EvaluateWithVocabulary takes.
const std::vector<std::pair<Text, Text>>& VocabularyPairs(int resource);

}  // namespace rvk::engine
