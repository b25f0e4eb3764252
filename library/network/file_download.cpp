/*
 * Saves a transfer's body to a file by writing it to a temporary file in the target's directory
 * and renaming that over the target only when the transfer succeeded, at least one byte arrived
 * and every write, sync and close worked. Any other outcome removes the temporary file and leaves
 * the target as it was. The result records the transfer, the failure text and whether the file was
 * written or writing failed.
 */
#include "library/network/file_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "library/settings/progress.h"
#include "platform/registry_store.h"

namespace rvk::library::network {

FileDownload DownloadToFile(engine::Engine& engine, const TransferRequest& request, const std::string& target) {
  FileDownload download;
  if (platform::IsRegistryStoreFile(target)) {
    download.failure = target + ": the registry store cannot be written by a download";
    download.writeFailed = true;
    return download;
  }
  const size_t slash = target.rfind('/');
  // The temporary file sits in the target's directory so that the final rename stays within one
  // file system; a target without a slash uses the current directory.
  std::string temporary = (slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1)) +
                          ".rvkrun-download-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    download.failure = target + ": " + std::strerror(errno);
    download.writeFailed = true;
    return download;
  }
  std::string writeFailure;
  int64_t received = 0;
  settings::ProgressReporter progress(engine);
  const DataSink sink = [&](const char* data, size_t size) {
    while (size > 0) {
      // Loops on partial writes and retries on EINTR; a false return leaves the sink with
      // writeFailure set.
      const ssize_t written = ::write(fd, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        writeFailure = target + ": " + std::strerror(errno);
        return false;
      }
      data += written;
      size -= static_cast<size_t>(written);
      received += written;
    }
    return true;
  };
  const ProgressSink onProgress = [&](int64_t done, int64_t total) {
    // Progress is reported only when the total size is known, total > 0.
    if (progress.On() && total > 0) progress.ReportProgress(done, total);
  };
  download.transfer = PerformTransfer(engine, request, sink, onProgress, download.failure);
  // An empty body is not kept: received must exceed 0.
  bool keep = download.transfer && download.transfer->ok && received > 0 && writeFailure.empty();
  if (keep) {
    struct stat existing {};
    // The umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = umask(0);
    umask(mask);
    // An existing target keeps its permission bits; a new one gets 0666 less the umask, as a
    // freshly created file would.
    fchmod(fd, stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~mask));
    if (fsync(fd) != 0) writeFailure = target + ": " + std::strerror(errno);
  }
  // close is always called, but its failure counts only when nothing failed before it.
  if (close(fd) != 0 && writeFailure.empty()) writeFailure = target + ": " + std::strerror(errno);
  keep = keep && writeFailure.empty();
  if (keep && rename(temporary.c_str(), target.c_str()) != 0) {
    writeFailure = target + ": " + std::strerror(errno);
    keep = false;
  }
  if (!keep) unlink(temporary.c_str());
  download.written = keep;
  download.writeFailed = !writeFailure.empty();
  if (download.writeFailed) download.failure = writeFailure;
  return download;
}

}  // namespace rvk::library::network
