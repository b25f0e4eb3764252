/*
 * Loads libcurl at run time, trying two library names. It looks up the easy-interface and slist
 * functions into a LibCurl table and runs curl_global_init once. LoadLibCurl keeps the outcome for
 * the whole process, either the table or the failure reason.
 */
#include "platform/libcurl_api.h"

#include <dlfcn.h>

namespace rvk::platform {

namespace {

template <class Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool Load(LibCurl& api, std::string& reason) {
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  // The GnuTLS build is tried only when the default build cannot be opened; the same symbol names
  // are looked up in either one.
  if (!library) library = dlopen("libcurl-gnutls.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    reason = "ネットワークの転送にはlibcurlが必要です。Debianではパッケージ「libcurl4」を入れてください。";
    return false;
  }
  using GlobalInit = CURLcode (*)(long);
  // curl_global_init is needed only here, once, so it is kept in a local variable rather than in
  // the table.
  GlobalInit globalInit = nullptr;
  const bool ok = Resolve(library, "curl_global_init", globalInit) &&
                  Resolve(library, "curl_easy_init", api.easy_init) &&
                  Resolve(library, "curl_easy_setopt", api.easy_setopt) &&
                  Resolve(library, "curl_easy_perform", api.easy_perform) &&
                  Resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
                  Resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
                  Resolve(library, "curl_easy_strerror", api.easy_strerror) &&
                  Resolve(library, "curl_slist_append", api.slist_append) &&
                  Resolve(library, "curl_slist_free_all", api.slist_free_all);
  // globalInit is called only when every lookup succeeded. A missing function and a failed init
  // give the same reason.
  if (!ok || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    reason = "libcurlを初期化できません。";
    return false;
  }
  return true;
}

}  // namespace

const LibCurl* LoadLibCurl(std::string& reason) {
  static LibCurl api{};
  static std::string failure;
  // Static initialisation runs Load once per process. A failure is not retried, and every later
  // call copies its reason.
  static const bool loaded = Load(api, failure);
  if (!loaded) reason = failure;
  return loaded ? &api : nullptr;
}

}  // namespace rvk::platform
