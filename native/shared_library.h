// Finding and opening the shared library a native call names.
//
// Programs name libraries the Windows way ("user.dll") or the Linux way ("libc.so.6", "libm.so"). A name ending
// in ".dll" stands for NAME.so and libNAME.so; any other name is taken as it is. The folders searched, in order:
// a packaged program's attachments, the program's folder, the runtime's folder (where rvkrun lives) and the
// lib/rvkrun folder beside it, then the dynamic linker's own search. A name with a "/" is a path and nothing
// else.
//
// Libraries stay loaded once opened (RTLD_NODELETE): unloading a library that started threads or registered exit
// handlers would crash the runtime later, so each call finds the function anew but never unloads.
#pragma once

#include <string>
#include <vector>

#include "lang/text/text.h"

namespace rvk::native {

// The file names to try for `written`, in order: for "x.dll" "x.so", "libx.so", "x.dll"; for any other name
// itself.
std::vector<std::string> LibraryFileNames(const std::string& written);

struct LibrarySearch {
  std::vector<std::string> folders;  // each with a trailing "/"
};

class SharedLibrary {
 public:
  // Opens the first candidate that loads; null handle (ok() false) when none does.
  SharedLibrary(const std::string& written, const LibrarySearch& search);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  bool ok() const { return handle_ != nullptr; }
  // The exported function `name`; null when the library has none.
  void* Function(const std::string& name) const;
  // The path the library was loaded from (for messages and tests).
  const std::string& path() const { return path_; }

 private:
  void* handle_ = nullptr;
  std::string path_;
};

// The folder of the running rvkrun (or of the library holding this code when a host loaded it), with a "/".
std::string RuntimeFolder();

}  // namespace rvk::native
