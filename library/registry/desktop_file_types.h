// File associations as the desktop sees them: a freedesktop MIME type for the extension
// ($XDG_DATA_HOME/mime/packages/rvkrun-TYPE.xml), a desktop entry that opens it ($XDG_DATA_HOME/applications/
// rvkrun-TYPE.desktop) and the default-application line in $XDG_CONFIG_HOME/mimeapps.list. The registry store
// keeps the association itself; this is its projection for the desktop's file managers and xdg-open.
#pragma once

#include <string>
#include <vector>

#include "lang/text/text.h"

namespace rvk::library::registry {

struct DesktopFileType {
  Text extension;    // without its "."
  Text typeName;     // the registry's file type (ABCFile)
  Text description;
  Text commandLine;  // written the Windows way; "%1" is the file
  Text icon;         // a picture file, optionally followed by ",index"
};

// "application/x-rvkrun-" and the type name in lower case, any character outside [a-z0-9.+-] written as "_" and
// its UTF-8 bytes in hexadecimal, so that every type name gives a distinct, valid name.
std::string MimeTypeName(TextView typeName);

// The Exec line of the command line: the program (a path mapped to this system), its arguments quoted for the
// launcher, an argument "%1" (or "%L") as the file field; without one the file comes last.
std::string DesktopExecLine(TextView commandLine);

// Writes (or replaces) the three files and refreshes the desktop's MIME database; false with `failure` saying why.
bool ProjectFileType(const DesktopFileType& type, std::string& failure);
// Removes what ProjectFileType wrote for the type; missing files are no failure.
void RemoveFileTypeProjection(TextView typeName);

}  // namespace rvk::library::registry
