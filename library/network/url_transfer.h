// One transfer of an address through libcurl (platform/libcurl_api.h): an HTTP(S) GET or form POST, an FTP
// download, upload or listing.
//
// TLS certificates are always verified (SSL_CERT_FILE names another set of trusted authorities); HTTP redirects are
// followed to http and https addresses only, at most 10 of them; a status of 400 or more is a failure, and its
// error page never reaches the caller. A transfer that cannot connect within 30 seconds, or that stalls (less than
// one byte a second for 60 seconds; RVKRUN_NETWORK_TIMEOUT sets both in seconds) ends with a failure. Window events
// run while data flows, and a stop request of the program ends the transfer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "lang/engine/engine.h"

namespace rvk::library::network {

struct TransferRequest {
  std::string url;
  std::string protocols = "http,https";  // what the address may use
  std::optional<std::string> postBody;   // a form POST (HTTP/1.0, application/x-www-form-urlencoded)
  std::string user;                      // FTP login; empty for anonymous
  std::string password;
  int uploadFile = -1;                   // FTP upload: the open file to send
  int64_t uploadSize = -1;
  bool listNames = false;                // FTP: the names in the folder the address names
};

struct TransferResult {
  bool ok = false;
  bool opened = false;        // the address answered (a failure after that is one while reading)
  bool stopped = false;       // the program asked to stop
  long status = 0;            // the HTTP status, or the FTP reply code
  std::string contentType;    // the HTTP Content-Type of the answer
  std::string message;        // what went wrong, for the report
};

// Receives the data as it comes; false ends the transfer (a write failure, which the sink remembers).
using DataSink = std::function<bool(const char* data, size_t size)>;
// After each piece of data: the bytes received so far and the total, -1 when the server did not say.
using ProgressSink = std::function<void(int64_t received, int64_t total)>;

// Nothing, with `reason`, when libcurl cannot be had.
std::optional<TransferResult> PerformTransfer(engine::Engine& engine, const TransferRequest& request,
                                              const DataSink& sink, const ProgressSink& progress,
                                              std::string& reason);

// The address with any user name and password taken out, for messages.
std::string AddressForMessages(const std::string& url);

}  // namespace rvk::library::network
