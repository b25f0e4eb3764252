// Settings files ("INI" files) under the profile-file rules: "[section]" lines, then "key=value" lines.
//
// Section and key names compare without regard to ASCII letter case; the first section and the first key of a
// name count. Names and values are read with their surrounding blanks trimmed, and a value enclosed in a pair of
// double or single quotation marks loses them. Lines starting with ";" are comments. Writing keeps every other
// line as it was: a key is replaced in its line, a new key goes after the last non-blank line of its section, a
// new section is added at the end. The line ends of the file are kept (CR LF for a new file).
#pragma once

#include <optional>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::registry {

class ProfileText {
 public:
  explicit ProfileText(TextView text = {});

  std::optional<Text> Read(TextView section, TextView key) const;
  void Write(TextView section, TextView key, TextView value);
  // False when there was nothing to remove.
  bool RemoveKey(TextView section, TextView key);
  bool RemoveSection(TextView section);

  Text ToText() const;

 private:
  // The index of the first line of the section's header, or nothing.
  std::optional<size_t> FindSection(TextView section) const;
  // The lines after a header up to the next header.
  size_t SectionEnd(size_t header) const;
  std::optional<size_t> FindKey(size_t header, TextView key) const;

  std::vector<Text> lines_;
  Text lineEnd_ = Text(kLineBreak);
  bool endsWithLineEnd_ = true;
};

// Why a name or value cannot be written without changing the file's structure, or nothing when it can: a section
// name with "]" or a line break, a key with "=", a line break or a leading "[" or ";", a value with a line break,
// an empty section or key name.
std::optional<Text> ProfileSectionProblem(TextView section);
std::optional<Text> ProfileKeyProblem(TextView key);
std::optional<Text> ProfileValueProblem(TextView value);

}  // namespace rvk::library::registry
