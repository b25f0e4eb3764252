/*
 * Finds module files relative to the running executable and records the folder the process started
 * in. AbsoluteFromStart turns relative paths into absolute ones against that folder.
 * RememberStartFolder must run before the run changes folder, since AbsoluteFromStart otherwise
 * falls back to whatever folder is current at call time. SoundDeviceExists looks for a sound
 * server socket or an ALSA playback device.
 */
#include "platform/modules.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "lang/text/utf.h"

namespace rvk::platform {

namespace {

std::filesystem::path& StartFolder() {
  static std::filesystem::path folder;
  return folder;
}

}  // namespace

void* OpenModuleEntry(const char* fileName, const char* entryName, Text& failure) {
  std::error_code error;
  std::string path = fileName;
  // If the executable's link cannot be read, or no file sits beside it, fileName is passed as
  // given and dlopen searches its own paths.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = exe.parent_path() / fileName;
    if (std::filesystem::exists(beside, error)) path = beside.string();
  }
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = handle ? dlsym(handle, entryName) : nullptr;
  // The dlerror text is read only on failure. If dlerror has no message, the file name stands in
  // for the reason.
  if (entry == nullptr) {
    const char* message = dlerror();
    failure = text::FromUtf8(message != nullptr ? message : fileName);
  }
  return entry;
}

std::string ModuleFilePath(const char* fileName) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  for (const std::filesystem::path& candidate :
       {exe.parent_path() / fileName, exe.parent_path().parent_path() / "lib/rvkrun" / fileName}) {
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
  }
  return {};
}

void RememberStartFolder() {
  std::error_code error;
  // On error current_path yields an empty path, so AbsoluteFromStart then uses the folder current
  // when it is called.
  StartFolder() = std::filesystem::current_path(error);
  // The modules read these themselves, after the run has moved to the program's folder.
  if (const char* printer = std::getenv("RVKRUN_PRINTER"); printer && std::string(printer).rfind("pdf:", 0) == 0) {
    const std::string file = AbsoluteFromStart(std::string(printer).substr(4));
    setenv("RVKRUN_PRINTER", ("pdf:" + file).c_str(), 1);
  }
}

std::string AbsoluteFromStart(const std::string& path) {
  // Empty and absolute paths are returned unchanged.
  if (path.empty() || path.front() == '/') return path;
  std::filesystem::path base = StartFolder();
  if (base.empty()) {
    std::error_code error;
    base = std::filesystem::current_path(error);
  }
  return (base / path).string();
}

}  // namespace rvk::platform

namespace rvk::platform {

bool SoundDeviceExists() {
  std::error_code error;
  // A non-empty PULSE_SERVER counts as a device without being checked.
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
      if (std::filesystem::exists(std::string(runtime) + socket, error)) return true;
    }
  }
  // With an error code, a missing /dev/snd gives an empty range. Playback devices are named like
  // pcmC0D0p; capture devices end in c instead.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

}  // namespace rvk::platform
