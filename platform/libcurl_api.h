// libcurl, opened with dlopen on the first transfer, so that programs that never use the network do not load it
// (nor its TLS library).
#pragma once

#include <curl/curl.h>

#include <string>

namespace rvk::platform {

struct LibCurl {
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  void (*easy_cleanup)(CURL*);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};

// The library, loaded and initialised on the first call; null with `reason` (in Japanese, for a message).
const LibCurl* LoadLibCurl(std::string& reason);

}  // namespace rvk::platform
