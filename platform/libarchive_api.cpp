/*
 * Loads libarchive at run time and fills a LibArchive table with one function pointer per entry
 * point the archive commands use. LoadLibArchive runs the load at most once per process: later
 * calls get the same table, or the same failure reason. Utf8NamesScope switches the calling thread
 * to the C.UTF-8 locale for as long as it lives, and puts back the thread's earlier locale when it
 * ends.
 */
#include "platform/libarchive_api.h"

#include <dlfcn.h>

namespace rvk::platform {

namespace {

// Function is deduced from the member passed in, so each lookup is cast to that member's own
// signature. False means the name was not found, which stops the chain in Load.
template <class Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

bool Load(LibArchive& api, std::string& reason) {
  // RTLD_NOW binds all of the library's symbols at open time. The handle is never closed, because
  // the table points into it.
  void* library = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    reason = "書庫を扱うにはlibarchiveが必要です。Debianではパッケージ「libarchive13」を入れてください。";
    return false;
  }
  // The && chain stops at the first missing name, leaving the later members null. LoadLibArchive
  // then returns null, so a partly filled table is never handed out.
  const bool ok =
      Resolve(library, "archive_read_new", api.read_new) &&
      Resolve(library, "archive_read_support_filter_all", api.read_support_filter_all) &&
      Resolve(library, "archive_read_support_format_all", api.read_support_format_all) &&
      Resolve(library, "archive_read_support_format_raw", api.read_support_format_raw) &&
      Resolve(library, "archive_read_set_options", api.read_set_options) &&
      Resolve(library, "archive_read_open_filename", api.read_open_filename) &&
      Resolve(library, "archive_read_next_header", api.read_next_header) &&
      Resolve(library, "archive_read_data", api.read_data) && Resolve(library, "archive_read_free", api.read_free) &&
      Resolve(library, "archive_write_new", api.write_new) &&
      Resolve(library, "archive_write_set_format_zip", api.write_set_format_zip) &&
      Resolve(library, "archive_write_set_format_pax_restricted", api.write_set_format_pax_restricted) &&
      Resolve(library, "archive_write_add_filter_gzip", api.write_add_filter_gzip) &&
      Resolve(library, "archive_write_add_filter_bzip2", api.write_add_filter_bzip2) &&
      Resolve(library, "archive_write_add_filter_xz", api.write_add_filter_xz) &&
      Resolve(library, "archive_write_add_filter_compress", api.write_add_filter_compress) &&
      Resolve(library, "archive_write_set_options", api.write_set_options) &&
      Resolve(library, "archive_write_open_fd", api.write_open_fd) &&
      Resolve(library, "archive_write_header", api.write_header) &&
      Resolve(library, "archive_write_data", api.write_data) &&
      Resolve(library, "archive_write_close", api.write_close) &&
      Resolve(library, "archive_write_free", api.write_free) &&
      Resolve(library, "archive_error_string", api.error_string) && Resolve(library, "archive_format", api.format) &&
      Resolve(library, "archive_filter_code", api.filter_code) &&
      Resolve(library, "archive_entry_new", api.entry_new) && Resolve(library, "archive_entry_free", api.entry_free) &&
      Resolve(library, "archive_entry_pathname", api.entry_pathname) &&
      Resolve(library, "archive_entry_pathname_utf8", api.entry_pathname_utf8) &&
      Resolve(library, "archive_entry_symlink", api.entry_symlink) &&
      Resolve(library, "archive_entry_hardlink", api.entry_hardlink) &&
      Resolve(library, "archive_entry_filetype", api.entry_filetype) &&
      Resolve(library, "archive_entry_perm", api.entry_perm) &&
      Resolve(library, "archive_entry_size", api.entry_size) &&
      Resolve(library, "archive_entry_mtime", api.entry_mtime) &&
      Resolve(library, "archive_entry_mtime_is_set", api.entry_mtime_is_set) &&
      Resolve(library, "archive_entry_set_pathname_utf8", api.entry_set_pathname_utf8) &&
      Resolve(library, "archive_entry_set_symlink_utf8", api.entry_set_symlink_utf8) &&
      Resolve(library, "archive_entry_set_filetype", api.entry_set_filetype) &&
      Resolve(library, "archive_entry_set_perm", api.entry_set_perm) &&
      Resolve(library, "archive_entry_set_size", api.entry_set_size) &&
      Resolve(library, "archive_entry_set_mtime", api.entry_set_mtime);
  if (!ok) reason = "libarchiveに必要な関数がありません（版が古すぎます）。";
  return ok;
}

}  // namespace

Utf8NamesScope::Utf8NamesScope() {
  // newlocale runs once per process. If C.UTF-8 cannot be had, utf8 is null and every scope does
  // nothing, so names keep the process locale's conversion.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  // uselocale changes only this thread and returns the locale that was in force before, which is
  // kept so it can be restored.
  if (utf8) previous_ = uselocale(utf8);
}

Utf8NamesScope::~Utf8NamesScope() {
  // previous_ stays null when the switch did not happen, so only a change the constructor made is
  // undone.
  if (previous_) uselocale(previous_);
}

const LibArchive* LoadLibArchive(std::string& reason) {
  // api and failure are constructed before loaded, so Load can write into both. The static
  // initialisation of loaded runs Load exactly once, even when several threads call this at the
  // same time.
  static LibArchive api{};
  static std::string failure;
  static const bool loaded = Load(api, failure);
  if (!loaded) reason = failure;
  return loaded ? &api : nullptr;
}

}  // namespace rvk::platform
