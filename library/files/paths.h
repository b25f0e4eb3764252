// Paths as programs write them.
//
// Programs separate folders with "\" (written for the language's home system) or "/"; both count everywhere, and
// results keep the program's own spelling: only NativePath turns a path into this system's form (through
// platform::ToNativePath, which maps "\" to "/" and drops a drive letter).
#pragma once

#include <string>

#include "lang/text/text.h"

namespace rvk::library::files {

bool IsSeparator(char16_t c);
// The position of the last "\" or "/", or npos.
size_t LastSeparator(TextView path);

// The path with a separator at its end: "\" when the path separates with "\" only, else "/".
Text AddSeparator(TextView path);
// The text up to and including the last separator; "" when there is none.
Text FolderOf(TextView path);
// The text after the last separator (the whole text when there is none).
Text FileNameOf(TextView path);
// The lower-cased text after the last "." of the file name; "" when the name has none.
Text ExtensionOf(TextView path);
// `target` written relative to the folder `base` (a base without a separator at its end names a file, whose
// folder counts). Paths are compared segment by segment after "." and ".." are resolved in the text; a target on
// another root (another drive, or absolute against relative) is given back as written.
Text RelativePath(TextView base, TextView target);

// The path as this system names it, in UTF-8.
std::string NativePath(TextView path);
// The same made absolute against the current folder (lexically: links are not resolved).
std::string AbsoluteNativePath(TextView path);

// Whether the text is an address with a scheme (https://…, mailto:…) rather than a path; a drive letter is none.
bool IsAddress(TextView text);

}  // namespace rvk::library::files
