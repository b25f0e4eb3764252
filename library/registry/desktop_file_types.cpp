/*
 * Mirrors a registered file type to the freedesktop layout. ProjectFileType writes three things.
 * The first is a shared-mime-info package that maps the extension glob to a MIME name from
 * MimeTypeName. The second is a hidden desktop entry whose Exec line DesktopExecLine builds from
 * the Windows command line. The third is the Default Applications and Added Associations lines in
 * mimeapps.list. It then runs update-mime-database. RemoveFileTypeProjection deletes the same
 * files and keys. Every path is derived from the type name alone, so registering and removing find
 * the same files.
 */
#include "library/registry/desktop_file_types.h"

#include <cstdio>
#include <filesystem>

#include "lang/text/utf.h"
#include "library/files/paths.h"
#include "library/files/shortcuts.h"
#include "library/files/known_folders.h"
#include "library/registry/profile_file.h"
#include "platform/child_processes.h"
#include "platform/file_writing.h"
#include "platform/windows_command_line.h"

namespace rvk::library::registry {

namespace {

constexpr std::string_view kMimePrefix = "application/x-rvkrun-";
constexpr TextView kDefaultApplications = u"Default Applications";
constexpr TextView kAddedAssociations = u"Added Associations";

// Only ASCII letters are lowered; the bytes of multi-byte UTF-8 sequences pass through unchanged.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return text;
}

// The stem reuses the escaped part of the MIME name, so "TXTFile" gives the stem rvkrun-txtfile.
std::string FileStem(TextView typeName) { return "rvkrun-" + MimeTypeName(typeName).substr(kMimePrefix.size()); }

std::string DesktopFileName(TextView typeName) { return FileStem(typeName) + ".desktop"; }

// The same escapes serve attribute values and element text; line breaks become spaces so the
// comment stays on one line.
std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\r': case '\n': out += ' '; break;
      default: out += c;
    }
  }
  return out;
}

// A desktop-entry string value on one line.
std::string EntryValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    // The backslash is doubled first, so the \n written for a line break cannot be mistaken for a
    // literal backslash.
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// These are the Windows placeholders for the opened file; each becomes %f in the Exec line.
bool IsFileField(TextView argument) { return argument == u"%1" || argument == u"%L" || argument == u"%l"; }

std::string IconPath(TextView icon) {
  Text path(icon);
  const size_t comma = path.rfind(u',');
  // A trailing icon index is cut only when everything after the last comma is digits or minus
  // signs: "app.ico,-1" becomes "app.ico", while "a,b.png" stays whole.
  if (comma != Text::npos && path.find_first_not_of(u"-0123456789", comma + 1) == Text::npos) path.resize(comma);
  const Text extension = files::ExtensionOf(path);
  // The Icon key takes a picture; a program's own icon resource means nothing here.
  if (extension != u"png" && extension != u"svg" && extension != u"xpm" && extension != u"ico") return {};
  return files::AbsoluteNativePath(path);
}

// Asks the desktop to read the new type; the desktop rebuilds it on its own later when the tool is missing.
void RefreshMimeDatabase(const std::string& mimeFolder) { platform::RunHelper({"update-mime-database", mimeFolder}); }

bool Write(const std::string& path, const std::string& bytes, std::string& failure) {
  std::error_code ignored;
  // Parent folders are created first, and any error there is ignored, so WriteFileWhole is the
  // step that reports a problem.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const platform::WriteResult written = platform::WriteFileWhole(path, bytes);
  if (!written.ok) failure = written.message;
  return written.ok;
}

Text MimeAppsFile() { return text::FromUtf8(files::ConfigHome() + "/mimeapps.list"); }

}  // namespace

std::string MimeTypeName(TextView typeName) {
  std::string name(kMimePrefix);
  // Each byte outside a–z, 0–9, '.', '+' and '-' becomes "_" plus two hex digits: "My File" gives
  // application/x-rvkrun-my_20file.
  for (unsigned char c : Lower(text::ToUtf8(typeName))) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
    if (plain) {
      name += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "_%02x", c);
      name += escaped;
    }
  }
  return name;
}

std::string DesktopExecLine(TextView commandLine) {
  const std::vector<Text> arguments = platform::SplitWindowsCommandLine(commandLine);
  // An empty command line gives an empty Exec value.
  if (arguments.empty()) return {};
  std::string exec;
  const Text& program = arguments.front();
  // A program given with a folder separator is turned into a native path; a bare name is kept as
  // it is.
  exec = files::ExecArgument(files::LastSeparator(program) == TextView::npos ? text::ToUtf8(program)
                                                                              : files::NativePath(program));
  bool fileGiven = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (IsFileField(arguments[i])) {
      exec += " %f";
      fileGiven = true;
    } else {
      exec += " " + files::ExecArgument(text::ToUtf8(arguments[i]));
    }
  }
  // Without a file placeholder, one %f is appended so the desktop still hands over the opened
  // file.
  if (!fileGiven) exec += " %f";
  return exec;
}

bool ProjectFileType(const DesktopFileType& type, std::string& failure) {
  const std::string mime = MimeTypeName(type.typeName);
  const std::string dataHome = files::DataHome();
  const std::string stem = FileStem(type.typeName);
  // An empty description falls back to the type name, for both the MIME comment and the entry's
  // Name.
  const std::string description = text::ToUtf8(type.description.empty() ? type.typeName : type.description);

  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                    "  <mime-type type=\"" + mime + "\">\n"
                    "    <comment>" + XmlEscaped(description) + "</comment>\n"
                    "    <glob pattern=\"*." + XmlEscaped(Lower(text::ToUtf8(type.extension))) + "\"/>\n"
                    "  </mime-type>\n"
                    "</mime-info>\n";
  std::string entry = "[Desktop Entry]\nType=Application\n";
  entry += "Name=" + EntryValue(description) + "\n";
  entry += "Exec=" + DesktopExecLine(type.commandLine) + "\n";
  if (const std::string icon = IconPath(type.icon); !icon.empty()) entry += "Icon=" + EntryValue(icon) + "\n";
  // NoDisplay keeps the entry out of menus while it still serves as a handler for its MIME type.
  entry += "MimeType=" + mime + ";\nNoDisplay=true\n";

  // The files are written in order and the first failure stops the rest; files already written
  // stay in place.
  if (!Write(dataHome + "/mime/packages/" + stem + ".xml", xml, failure)) return false;
  if (!Write(dataHome + "/applications/" + DesktopFileName(type.typeName), entry, failure)) return false;
  std::error_code ignored;
  std::filesystem::create_directories(files::ConfigHome(), ignored);
  const Text mimeText = text::FromUtf8(mime);
  const Text desktopText = text::FromUtf8(DesktopFileName(type.typeName)) + u";";
  // The same desktop file is made both the default and an added handler for the MIME type. It goes
  // in mimeapps.list under ConfigHome, whose folder was created just above.
  if (!ChangeProfile(MimeAppsFile(), [&](ProfileText& list) {
        list.Write(kDefaultApplications, mimeText, desktopText);
        list.Write(kAddedAssociations, mimeText, desktopText);
        return true;
      }, failure)) {
    return false;
  }
  // The database is refreshed only after every file and list change has succeeded.
  RefreshMimeDatabase(dataHome + "/mime");
  return true;
}

void RemoveFileTypeProjection(TextView typeName) {
  const std::string dataHome = files::DataHome();
  const std::string stem = FileStem(typeName);
  std::error_code ignored;
  // Only the removal of the MIME package decides whether the database is refreshed; the other
  // removals ignore their outcome.
  const bool hadType = std::filesystem::remove(dataHome + "/mime/packages/" + stem + ".xml", ignored);
  std::filesystem::remove(dataHome + "/applications/" + DesktopFileName(typeName), ignored);
  const Text mimeText = text::FromUtf8(MimeTypeName(typeName));
  std::string failure;
  ChangeProfile(MimeAppsFile(), [&](ProfileText& list) {
    const bool removedDefault = list.RemoveKey(kDefaultApplications, mimeText);
    const bool removedAdded = list.RemoveKey(kAddedAssociations, mimeText);
    // The lambda answers true only when at least one of the two keys was there to remove.
    return removedDefault || removedAdded;
  }, failure);
  if (hadType) RefreshMimeDatabase(dataHome + "/mime");
}

}  // namespace rvk::library::registry
