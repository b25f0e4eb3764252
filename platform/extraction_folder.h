// A folder that unpacked files are written into, and never out of.
//
// Every path is given as its parts below the folder ("a", "b", "c.txt"), already free of "", "." and "..". Each
// folder on the way is opened relative to the one before it without following links, so a link inside the folder
// (one the archive made, or one that was there) can never carry a write elsewhere. Files are written to a temporary
// file beside their place and renamed into it when complete: an unpacking that stops part way leaves no half file.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace rvk::platform {

class ExtractionFolder {
 public:
  // The folder `path`, made when missing; nothing with `failure` when it cannot be had.
  static std::optional<ExtractionFolder> Open(const std::string& path, std::string& failure);
  ExtractionFolder(ExtractionFolder&& other) noexcept;
  ExtractionFolder& operator=(ExtractionFolder&&) = delete;
  ~ExtractionFolder();

  // Free space and free file slots of the folder's file system, for the caller's limits.
  bool FreeSpace(unsigned long long& bytes, unsigned long long& files) const;

  bool MakeFolder(const std::vector<std::string>& parts, std::string& failure);

  // A file being written; Commit puts it in place, destruction without Commit removes it.
  class PendingFile {
   public:
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();
    bool Write(const void* data, size_t size, std::string& failure);
    // Permission bits (setuid, setgid and sticky dropped) and the modification time (0: now).
    bool Commit(mode_t mode, time_t modified, std::string& failure);

   private:
    friend class ExtractionFolder;
    PendingFile(int folder, int file, std::string temporary, std::string name);
    int folder_ = -1;
    int file_ = -1;
    std::string temporary_;
    std::string name_;
  };
  std::optional<PendingFile> StartFile(const std::vector<std::string>& parts, std::string& failure);

  bool MakeSymlink(const std::vector<std::string>& parts, const std::string& target, std::string& failure);
  bool MakeHardLink(const std::vector<std::string>& parts, const std::vector<std::string>& existing,
                    std::string& failure);

 private:
  explicit ExtractionFolder(int root) : root_(root) {}
  // The folder holding the last part, opened (and made, when `make`) part by part; -1 with `failure`.
  int OpenParent(const std::vector<std::string>& parts, bool make, std::string& failure) const;
  int root_ = -1;
};

}  // namespace rvk::platform
