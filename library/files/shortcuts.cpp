/*
 * Builds the text of a freedesktop desktop entry from a DesktopEntry, with the pieces that feed
 * it: SplitCommandLine cuts an argument text into arguments, ExecArgument quotes one for the Exec
 * line, and FileUri turns an absolute path into a file address. Every string value passes through
 * EntryValue, which readers undo before any Exec quoting is parsed.
 */
#include "library/files/shortcuts.h"

#include <cstdio>

namespace rvk::library::files {

namespace {

// A desktop-entry string value: backslash, line breaks and tabs written as escapes.
std::string EntryValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A \" gives a literal quote inside or outside quotes; any other backslash is kept as it is.
    if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
      current += '"';
      inArgument = true;
      ++i;
    } else if (c == '"') {
      // Setting inArgument here makes an empty pair an empty argument: a "b c" "" gives a, b c and
      // an empty text.
      quoted = !quoted;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::string ExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    // Exec quoting comes first and EntryValue second: a"b becomes "a\"b" and then "a\\"b", which
    // readers undo in the reverse order.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EntryValue(quoted);
}

std::string FileUri(std::string_view absolutePath) {
  std::string uri = "file://";
  for (unsigned char c : absolutePath) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

std::string DesktopEntryText(const DesktopEntry& entry) {
  std::string text = "[Desktop Entry]\n";
  text += entry.program ? "Type=Application\n" : "Type=Link\n";
  text += "Name=" + EntryValue(entry.name) + "\n";
  if (entry.program) {
    std::string exec = ExecArgument(entry.target);
    // The target is quoted like every argument, so a program path with blanks stays one word.
    for (const std::string& argument : entry.arguments) exec += " " + ExecArgument(argument);
    text += "Exec=" + exec + "\n";
    if (!entry.workingFolder.empty()) text += "Path=" + EntryValue(entry.workingFolder) + "\n";
  } else {
    text += "URL=" + EntryValue(entry.target) + "\n";
  }
  return text;
}

}  // namespace rvk::library::files
