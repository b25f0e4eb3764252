// Shortcuts are freedesktop desktop entries (".desktop" files): a program is launched by an Application entry,
// a document, folder or address is opened by a Link entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rvk::library::files {

// Cuts an argument text the way the language's home system cuts a command line: blanks separate, double quotes
// group (and are dropped), and \" is a quote inside.
std::vector<std::string> SplitCommandLine(std::string_view line);

// One argument of an Exec line: always quoted, with ", `, $ and \ escaped inside the quotes and % doubled, then
// escaped once more as a desktop-entry string value, so the launcher gets back exactly `argument`.
std::string ExecArgument(std::string_view argument);

// A "file://" address of an absolute path, with every byte outside the unreserved set percent-encoded.
std::string FileUri(std::string_view absolutePath);

struct DesktopEntry {
  std::string name;
  bool program = false;             // Application (launch `target`) or Link (open `target`)
  std::string target;               // a program path or name; or the address to open
  std::vector<std::string> arguments;
  std::string workingFolder;        // Application only
};
std::string DesktopEntryText(const DesktopEntry& entry);

}  // namespace rvk::library::files
