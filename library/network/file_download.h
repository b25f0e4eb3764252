// A transfer whose data goes to a file: written to a temporary file beside the target and renamed into place only
// when the transfer ended well and brought data, so a failed or stopped download leaves the old file as it was
// and no partial file behind.
#pragma once

#include <optional>
#include <string>

#include "library/network/url_transfer.h"

namespace rvk::library::network {

struct FileDownload {
  std::optional<TransferResult> transfer;  // nothing when the transfer could not start (see failure)
  bool written = false;                    // the file was replaced
  bool writeFailed = false;                // the data came but could not be written (see failure)
  std::string failure;                     // why the file could not be written, or libcurl could not be had
};

// `target` is this system's path. Progress goes to the program's 処理状況 procedure when the size is known.
FileDownload DownloadToFile(engine::Engine& engine, const TransferRequest& request, const std::string& target);

}  // namespace rvk::library::network
