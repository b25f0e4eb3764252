// The trash through GIO, opened with dlopen on the first file moved there: a program that never deletes to the
// trash does not load GLib at start-up.
#include "platform/trash.h"

#include <dlfcn.h>

#include <cstdint>

namespace rvk::platform {

namespace {

// The parts of GIO's interface used here, as GLib declares them.
struct GError {
  uint32_t domain;
  int code;
  char* message;
};
using NewForPath = void* (*)(const char*);
using Trash = int (*)(void*, void*, GError**);
using Unref = void (*)(void*);
using FreeError = void (*)(GError*);

struct Gio {
  NewForPath newForPath = nullptr;
  Trash trash = nullptr;
  Unref unref = nullptr;
  FreeError freeError = nullptr;
  std::string failure;
};

const Gio& LoadGio() {
  static const Gio gio = [] {
    Gio loaded;
    void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* error = dlerror();
      loaded.failure = error ? error : "libgio-2.0.so.0 cannot be loaded";
      return loaded;
    }
    // The library stays loaded for the rest of the process, as GLib expects.
    loaded.newForPath = reinterpret_cast<NewForPath>(dlsym(library, "g_file_new_for_path"));
    loaded.trash = reinterpret_cast<Trash>(dlsym(library, "g_file_trash"));
    loaded.unref = reinterpret_cast<Unref>(dlsym(library, "g_object_unref"));
    loaded.freeError = reinterpret_cast<FreeError>(dlsym(library, "g_error_free"));
    if (!loaded.newForPath || !loaded.trash || !loaded.unref || !loaded.freeError) {
      loaded.failure = "libgio-2.0: g_file_new_for_path, g_file_trash, g_object_unref or g_error_free is missing";
      loaded.newForPath = nullptr;
    }
    return loaded;
  }();
  return gio;
}

}  // namespace

bool MoveToTrash(const std::string& nativePath, std::string* error) {
  const Gio& gio = LoadGio();
  if (!gio.newForPath) {
    if (error) *error = gio.failure;
    return false;
  }
  void* file = gio.newForPath(nativePath.c_str());
  GError* failure = nullptr;
  const bool moved = gio.trash(file, nullptr, &failure) != 0;
  gio.unref(file);
  if (!moved) {
    if (error) *error = failure && failure->message ? failure->message : "cannot move to the trash";
    if (failure) gio.freeError(failure);
  }
  return moved;
}

}  // namespace rvk::platform
