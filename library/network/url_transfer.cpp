/*
 * Runs one libcurl easy transfer for each call of PerformTransfer: it sets options from the
 * TransferRequest, performs the transfer and turns the outcome into a TransferResult. A Callbacks
 * record on the stack is shared by OnData and OnTick. OnData passes each piece to the caller's
 * sink and progress, and OnTick runs window events and watches for a stop request. OnUpload feeds
 * an upload from a file descriptor. All three run inside easy_perform, so everything they point to
 * must live until it returns.
 */
#include "library/network/url_transfer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/libcurl_api.h"

namespace rvk::library::network {

namespace {

constexpr long kConnectSeconds = 30;
constexpr long kStallSeconds = 60;
constexpr long kMostRedirects = 10;
constexpr auto kEventInterval = std::chrono::milliseconds(50);

// The variable must be a whole positive decimal number: "45" gives 45, while "45s", "0" or "-5"
// fall back to the default.
long TimeoutSeconds(long fallback) {
  const char* value = std::getenv("RVKRUN_NETWORK_TIMEOUT");
  if (!value || !*value) return fallback;
  char* end = nullptr;
  const long seconds = std::strtol(value, &end, 10);
  return (end && *end == '\0' && seconds > 0) ? seconds : fallback;
}

// Filled by PerformTransfer and reached through each callback's user pointer. received counts the
// bytes passed on, and sinkFailed and stopped record why a callback ended the transfer.
struct Callbacks {
  engine::Engine* engine;
  const DataSink* sink;
  const ProgressSink* progress;
  const platform::LibCurl* curl;
  CURL* handle;
  int64_t received = 0;
  bool sinkFailed = false;
  bool stopped = false;
  std::chrono::steady_clock::time_point lastEvents = std::chrono::steady_clock::now();
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto& callbacks = *static_cast<Callbacks*>(user);
  const size_t bytes = size * count;
  curl_off_t total = -1;
  // The total is -1 when the length is unknown, and it is asked for again on each piece.
  callbacks.curl->easy_getinfo(callbacks.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
  // The progress before the first piece: 0 of the total.
  if (callbacks.received == 0 && *callbacks.progress) (*callbacks.progress)(0, total);
  // Returning fewer bytes than given makes libcurl end with a write error, and the flags keep the
  // actual cause.
  if (*callbacks.sink && !(*callbacks.sink)(data, bytes)) {
    callbacks.sinkFailed = true;
    return 0;
  }
  callbacks.received += static_cast<int64_t>(bytes);
  if (*callbacks.progress) (*callbacks.progress)(callbacks.received, total);
  // The stop request is checked after the piece has been passed on, so the sink keeps what already
  // arrived.
  if (callbacks.engine->StopPending()) {
    callbacks.stopped = true;
    return 0;
  }
  return bytes;
}

size_t OnUpload(char* buffer, size_t size, size_t count, void* user) {
  const int fd = *static_cast<int*>(user);
  for (;;) {
    // Retries only on EINTR. A read of 0 at the end of the file ends the upload, and any other
    // read error aborts it.
    const ssize_t read = ::read(fd, buffer, size * count);
    if (read >= 0) return static_cast<size_t>(read);
    if (errno != EINTR) return CURL_READFUNC_ABORT;
  }
}

// Called often while the transfer waits or moves: window events run, and a stop request ends the transfer.
int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& callbacks = *static_cast<Callbacks*>(user);
  const auto now = std::chrono::steady_clock::now();
  // Events run at most once every 50 milliseconds, however often libcurl calls.
  if (now - callbacks.lastEvents >= kEventInterval) {
    callbacks.lastEvents = now;
    callbacks.engine->eventPump().ProcessPendingEvents();
  }
  if (callbacks.engine->StopPending()) {
    callbacks.stopped = true;
    return 1;
  }
  return 0;
}

}  // namespace

std::string AddressForMessages(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t hostStart = scheme + 3;
  const size_t pathStart = url.find_first_of("/?#", hostStart);
  const size_t at = url.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
  // With no '@' in the host part, the address is returned unchanged.
  if (at == std::string::npos || at < hostStart) return url;
  return url.substr(0, hostStart) + url.substr(at + 1);
}

std::optional<TransferResult> PerformTransfer(engine::Engine& engine, const TransferRequest& request,
                                              const DataSink& sink, const ProgressSink& progress,
                                              std::string& reason) {
  const platform::LibCurl* curl = platform::LoadLibCurl(reason);
  if (!curl) return std::nullopt;
  CURL* handle = curl->easy_init();
  if (!handle) {
    reason = "libcurlの転送を始められません。";
    return std::nullopt;
  }
  Callbacks callbacks{&engine, &sink, &progress, curl, handle};
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  // A local copy is needed because READDATA takes a pointer, and the request is const.
  int uploadFile = request.uploadFile;

  curl->easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
  // Redirects may lead only to http or https, even from an FTP address.
  curl->easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl->easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easy_setopt(handle, CURLOPT_MAXREDIRS, kMostRedirects);
  curl->easy_setopt(handle, CURLOPT_USERAGENT, "rvkrun");
  curl->easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  // libcurl then uses no signals, so its timeouts raise none in this process.
  curl->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // A status of 400 or more ends the transfer as CURLE_HTTP_RETURNED_ERROR before any body reaches
  // the sink.
  curl->easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, TimeoutSeconds(kConnectSeconds));
  curl->easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl->easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, TimeoutSeconds(kStallSeconds));
  curl->easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl->easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (const char* authorities = std::getenv("SSL_CERT_FILE"); authorities && *authorities) {
    curl->easy_setopt(handle, CURLOPT_CAINFO, authorities);
  }
  curl->easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnData);
  curl->easy_setopt(handle, CURLOPT_WRITEDATA, &callbacks);
  curl->easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnTick);
  curl->easy_setopt(handle, CURLOPT_XFERINFODATA, &callbacks);
  // Without this, libcurl never calls OnTick.
  curl->easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  // Always the server's own copy, never a cache's.
  headers = curl->slist_append(headers, "Cache-Control: no-cache");
  headers = curl->slist_append(headers, "Pragma: no-cache");
  if (request.postBody) {
    headers = curl->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    // libcurl does not copy the POST body; it lives in the request, which outlasts easy_perform.
    curl->easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl->easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.postBody->size()));
    curl->easy_setopt(handle, CURLOPT_POSTFIELDS, request.postBody->c_str());
  }
  curl->easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  if (!request.user.empty()) {
    curl->easy_setopt(handle, CURLOPT_USERNAME, request.user.c_str());
    curl->easy_setopt(handle, CURLOPT_PASSWORD, request.password.c_str());
  }
  if (request.protocols.find("ftp") != std::string::npos) {
    // The login and the data go encrypted whenever the server offers it.
    curl->easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // Remote folders named in an upload path that the server lacks are created.
    curl->easy_setopt(handle, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
  }
  if (request.listNames) curl->easy_setopt(handle, CURLOPT_DIRLISTONLY, 1L);
  if (uploadFile >= 0) {
    curl->easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl->easy_setopt(handle, CURLOPT_READFUNCTION, OnUpload);
    curl->easy_setopt(handle, CURLOPT_READDATA, &uploadFile);
    if (request.uploadSize >= 0) {
      curl->easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.uploadSize));
    }
  }

  const CURLcode code = curl->easy_perform(handle);
  TransferResult result;
  curl->easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
  const char* contentType = nullptr;
  if (curl->easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType) {
    result.contentType = contentType;
  }
  result.ok = code == CURLE_OK;
  // OnData ends a stopped transfer with a write error rather than an abort code, so the flag is
  // needed as well as the code.
  result.stopped = callbacks.stopped || code == CURLE_ABORTED_BY_CALLBACK;
  // True only when at least one byte reached the data callback.
  result.opened = callbacks.received > 0;
  if (!result.ok) {
    if (code == CURLE_HTTP_RETURNED_ERROR) {
      result.message = "HTTP " + std::to_string(result.status);
    } else {
      result.message = errorText[0] ? errorText : curl->easy_strerror(code);
    }
    // A sink failure replaces libcurl's own write error text.
    if (callbacks.sinkFailed) result.message = "the data could not be written";
  }
  // Freed only after the content type has been copied, since libcurl's string belongs to the
  // handle.
  curl->slist_free_all(headers);
  curl->easy_cleanup(handle);
  return result;
}

}  // namespace rvk::library::network
