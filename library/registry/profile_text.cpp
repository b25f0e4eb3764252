/*
 * Holds a settings file as a list of lines and edits them in place. The constructor splits at LF,
 * drops a CR before it, and remembers the line end and whether the text ended with one, so ToText
 * can rebuild the text. FindSection, SectionEnd and FindKey locate a header and its key lines by
 * index, and Read, Write, RemoveKey and RemoveSection are built on them. The Problem functions let
 * callers refuse names and values that would change how the lines parse.
 */
#include "library/registry/profile_text.h"

namespace rvk::library::registry {

namespace {

// Only space and tab count as blanks; other whitespace stays part of a name or value.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

TextView Trim(TextView text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds ASCII only: 'K' becomes 'k', while full-width and other letters compare as they are.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

bool SameName(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// The section a header line names, or nothing when the line is no header.
std::optional<TextView> HeaderName(TextView line) {
  line = Trim(line);
  if (line.empty() || line.front() != u'[') return std::nullopt;
  const size_t close = line.find(u']');
  // A header without "]" takes everything after "[": both "[ Main ] ; note" and "[Main" name
  // "Main".
  return Trim(line.substr(1, close == TextView::npos ? TextView::npos : close - 1));
}

struct KeyLine {
  TextView key;
  TextView value;
};

std::optional<KeyLine> ReadKeyLine(TextView line) {
  line = Trim(line);
  // Blank lines, comments and headers are not key lines.
  if (line.empty() || line.front() == u';' || line.front() == u'[') return std::nullopt;
  const size_t equals = line.find(u'=');
  // A line without "=" is a key with an empty value, so it can still be found, read or replaced.
  if (equals == TextView::npos) return KeyLine{line, {}};
  TextView value = Trim(line.substr(equals + 1));
  // Only a matching pair is stripped: "abc" in double quotes reads abc, but a double quote closed
  // by a single one stays as written.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return KeyLine{Trim(line.substr(0, equals)), value};
}

bool HasLineBreak(TextView text) { return text.find_first_of(u"\r\n") != TextView::npos; }

}  // namespace

// Empty text leaves no lines, the default line end and endsWithLineEnd_ true.
ProfileText::ProfileText(TextView text) {
  if (text.empty()) return;
  const size_t firstBreak = text.find(u'\n');
  // The first line break decides the line end for the whole file: "a\r\nb" gives CR LF.
  if (firstBreak != TextView::npos) lineEnd_ = (firstBreak > 0 && text[firstBreak - 1] == u'\r') ? u"\r\n" : u"\n";
  endsWithLineEnd_ = text.back() == u'\n';
  size_t start = 0;
  // A final line end adds no empty line, because the loop stops at the text's end: "a\nb\n" gives
  // the lines "a" and "b".
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == TextView::npos) end = text.size();
    TextView line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
}

Text ProfileText::ToText() const {
  Text text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i];
    // Every line but the last gets a line end; the last gets one only when the file had it.
    if (i + 1 < lines_.size() || endsWithLineEnd_) text += lineEnd_;
  }
  return text;
}

std::optional<size_t> ProfileText::FindSection(TextView section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::optional<TextView> name = HeaderName(lines_[i]);
    if (name && SameName(*name, Trim(section))) return i;
  }
  return std::nullopt;
}

size_t ProfileText::SectionEnd(size_t header) const {
  size_t end = header + 1;
  while (end < lines_.size() && !HeaderName(lines_[end])) ++end;
  return end;
}

std::optional<size_t> ProfileText::FindKey(size_t header, TextView key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    const std::optional<KeyLine> line = ReadKeyLine(lines_[i]);
    if (line && SameName(line->key, Trim(key))) return i;
  }
  return std::nullopt;
}

std::optional<Text> ProfileText::Read(TextView section, TextView key) const {
  const std::optional<size_t> header = FindSection(section);
  if (!header) return std::nullopt;
  const std::optional<size_t> line = FindKey(*header, key);
  if (!line) return std::nullopt;
  // FindKey already matched this line as a key line, so ReadKeyLine returns a value here.
  return Text(ReadKeyLine(lines_[*line])->value);
}

void ProfileText::Write(TextView section, TextView key, TextView value) {
  // The key is trimmed; the value is written exactly as given.
  const Text line = Text(Trim(key)) + u'=' + Text(value);
  const std::optional<size_t> header = FindSection(section);
  if (!header) {
    // A missing section is appended with the key under it, and the file then ends with a line end.
    lines_.push_back(u"[" + Text(Trim(section)) + u"]");
    lines_.push_back(line);
    endsWithLineEnd_ = true;
    return;
  }
  if (const std::optional<size_t> found = FindKey(*header, key)) {
    // The key keeps the spelling the file gave it.
    lines_[*found] = Text(ReadKeyLine(lines_[*found])->key) + u'=' + Text(value);
    return;
  }
  size_t at = SectionEnd(*header);
  while (at > *header + 1 && Trim(lines_[at - 1]).empty()) --at;
  if (at == lines_.size()) endsWithLineEnd_ = true;
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), line);
}

bool ProfileText::RemoveKey(TextView section, TextView key) {
  const std::optional<size_t> header = FindSection(section);
  if (!header) return false;
  const std::optional<size_t> found = FindKey(*header, key);
  if (!found) return false;
  // Only the first key of the name goes; a later duplicate then becomes the one Read finds.
  lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(*found));
  return true;
}

bool ProfileText::RemoveSection(TextView section) {
  const std::optional<size_t> header = FindSection(section);
  if (!header) return false;
  lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(*header),
               lines_.begin() + static_cast<ptrdiff_t>(SectionEnd(*header)));
  return true;
}

std::optional<Text> ProfileSectionProblem(TextView section) {
  if (Trim(section).empty()) return Text(u"セクション名が空です。");
  // Line breaks are searched untrimmed, since any CR or LF would split the header; a "]" would end
  // the name early.
  if (HasLineBreak(section) || section.find(u']') != TextView::npos) {
    return Text(u"セクション名に「]」や改行は使えません。");
  }
  return std::nullopt;
}

std::optional<Text> ProfileKeyProblem(TextView key) {
  const TextView trimmed = Trim(key);
  if (trimmed.empty()) return Text(u"キー名が空です。");
  // An "=" would split the key from its value; a leading "[" or ";" would turn the line into a
  // header or a comment.
  if (HasLineBreak(key) || key.find(u'=') != TextView::npos || trimmed.front() == u'[' || trimmed.front() == u';') {
    return Text(u"キー名に「=」や改行は使えず、「[」や「;」で始めることもできません。");
  }
  return std::nullopt;
}

std::optional<Text> ProfileValueProblem(TextView value) {
  // A value may hold "=", because only the first "=" of a line splits it.
  if (HasLineBreak(value)) return Text(u"設定ファイルの値に改行は使えません。");
  return std::nullopt;
}

}  // namespace rvk::library::registry
