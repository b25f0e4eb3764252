// The folder a packaged program's attachments are extracted into, and deleted from when the run ends.
//
// Each run gets a folder of its own, "PID-RANDOM" in the "attachments" folder of the per-user runtime folder
// (platform/user_runtime_folder.h), so two runs of one program never share or delete each other's files. Files
// are made relative to the folder's descriptor, never following a link. Whatever ends the run (the program's end,
// 終了, a stop signal, an error) ends here through the destructor; a run killed outright leaves its folder, which
// the next packaged run removes once that PID is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lang/text/text.h"

namespace rvk::runtime {

class AttachmentFolder {
 public:
  AttachmentFolder() = default;
  ~AttachmentFolder() { RemoveAll(); }
  AttachmentFolder(const AttachmentFolder&) = delete;
  AttachmentFolder& operator=(const AttachmentFolder&) = delete;

  // Makes this run's folder (and removes the folders of runs that are gone); false with `error` set.
  bool Create(std::string& error);
  // Writes one attachment under `name` (a name SafeAttachmentName accepted), replacing one written before under
  // the same name; false with `error` set.
  bool Write(const Text& name, std::string_view data, std::string& error);
  // The folder with a trailing "/" ("" before Create).
  const std::string& Path() const { return path_; }
  std::string PathOf(const Text& name) const;
  // Deletes every file written and the folder.
  void RemoveAll();

 private:
  int parentFd_ = -1;  // the "attachments" folder
  int fd_ = -1;
  std::string name_;
  std::string path_;
};

}  // namespace rvk::runtime
