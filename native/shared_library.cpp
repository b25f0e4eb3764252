/*
 * Opens the libraries that native calls name, using dlopen with immediate binding, local symbols
 * and no unloading, and finds their exported functions. The constructor turns the written name
 * into candidate file names. A name with a slash is tried only as those paths; any other name is
 * tried in each search folder, skipping files that do not exist, and then passed bare to the
 * dynamic linker. RuntimeFolder supplies the runtime's folder.
 */
#include "native/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace rvk::native {

namespace {

bool EndsWithDll(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  // The comparison ignores case, so "USER.DLL" counts as well.
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
  return end == ".dll";
}

void* Open(const std::string& file) { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }

}  // namespace

std::vector<std::string> LibraryFileNames(const std::string& written) {
  if (!EndsWithDll(written)) return {written};
  const size_t slash = written.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : written.substr(0, slash + 1);
  // For "lib/x.dll" the folder is "lib/" and the stem runs from index 4 for one character, which
  // gives "lib/x.so", "lib/libx.so" and "lib/x.dll".
  const std::string stem = written.substr(folder.size(), written.size() - folder.size() - 4);
  return {folder + stem + ".so", folder + "lib" + stem + ".so", written};
}

SharedLibrary::SharedLibrary(const std::string& written, const LibrarySearch& search) {
  if (written.empty()) return;
  const std::vector<std::string> names = LibraryFileNames(written);
  // A slash means a path, so no folder search is done and the dynamic linker's own search is not
  // used for it either.
  if (written.find('/') != std::string::npos) {
    for (const std::string& name : names) {
      if ((handle_ = Open(name)) != nullptr) {
        path_ = name;
        return;
      }
    }
    return;
  }
  for (const std::string& folder : search.folders) {
    for (const std::string& name : names) {
      const std::string path = folder + name;
      // Files that are absent are skipped without a dlopen, and a present file that fails to load
      // moves on to the next candidate.
      if (access(path.c_str(), F_OK) != 0) continue;
      if ((handle_ = Open(path)) != nullptr) {
        path_ = path;
        return;
      }
    }
  }
  // Bare names go to dlopen, which uses the dynamic linker's search.
  for (const std::string& name : names) {
    if ((handle_ = Open(name)) != nullptr) {
      path_ = name;
      return;
    }
  }
}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* SharedLibrary::Function(const std::string& name) const {
  if (handle_ == nullptr || name.empty()) return nullptr;
  // Clearing dlerror first means a later dlerror call reports only this lookup.
  dlerror();
  return dlsym(handle_, name.c_str());
}

std::string RuntimeFolder() {
  std::string path;
  Dl_info info{};
  // Inside librvk.so (a host's process) the runtime's folder is the library's; in rvkrun, the executable's.
  if (dladdr(reinterpret_cast<void*>(&RuntimeFolder), &info) != 0 && info.dli_fname != nullptr &&
      std::string(info.dli_fname).find(".so") != std::string::npos) {
    path = info.dli_fname;
  } else {
    char resolved[4096];
    // readlink writes no terminating NUL, so only `length` bytes are used; one byte of the buffer
    // is kept spare.
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length > 0) path.assign(resolved, static_cast<size_t>(length));
  }
  const size_t slash = path.find_last_of('/');
  // When no path was found this returns an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace rvk::native
