// The per-user folder for files that live only while programs run: extracted attachments of packaged programs and
// the mailboxes of messages between programs.
//
// It is $XDG_RUNTIME_DIR/rvkrun, or /tmp/rvkrun-UID where there is no runtime folder. Another user could make
// that path first (in /tmp) or swap in a link, so the folder is only used when it is a real folder (not a
// symbolic link), owned by us and closed to everyone else (mode 0700); it is made that way when missing.
// Everything inside is reached relative to an open descriptor of the folder, never through a path that a link
// could redirect.
#pragma once

#include <string>
#include <string_view>

namespace rvk::platform {

// The folder's path and an open descriptor of it (O_DIRECTORY | O_NOFOLLOW); -1 with `error` saying why.
struct UserRuntimeFolder {
  std::string path;
  int fd = -1;
  std::string error;
};
// Opens (making when missing) the folder; the caller closes `fd`.
UserRuntimeFolder OpenUserRuntimeFolder();

// Opens (making when missing, mode 0700) the folder `name` inside the folder `parentFd`, with the same checks.
// -1 with `error` set on failure.
int OpenPrivateSubfolder(int parentFd, std::string_view name, std::string& error);

// Removes the folder `name` inside `parentFd` with the regular files and links directly inside it (links are
// removed, never followed). Folders inside it are left, and then so is it. True when it is gone.
bool RemoveFlatFolder(int parentFd, const std::string& name);

}  // namespace rvk::platform
