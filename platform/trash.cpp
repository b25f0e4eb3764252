#include "platform/trash.h"

#include <gio/gio.h>

namespace rvk::platform {

bool MoveToTrash(const std::string& nativePath, std::string* error) {
  GFile* file = g_file_new_for_path(nativePath.c_str());
  GError* failure = nullptr;
  const bool moved = g_file_trash(file, nullptr, &failure);
  g_object_unref(file);
  if (!moved) {
    if (error) *error = failure ? failure->message : "cannot move to the trash";
    if (failure) g_error_free(failure);
  }
  return moved;
}

}  // namespace rvk::platform
