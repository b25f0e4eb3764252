// libarchive, opened with dlopen on the first archive command, so that programs that never pack or unpack do not
// load it. Only the entry points the archive commands use are looked up.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <string>

namespace rvk::platform {

struct LibArchive {
  // Reading.
  archive* (*read_new)();
  int (*read_support_filter_all)(archive*);
  int (*read_support_format_all)(archive*);
  int (*read_support_format_raw)(archive*);
  int (*read_set_options)(archive*, const char*);
  int (*read_open_filename)(archive*, const char*, size_t);
  int (*read_next_header)(archive*, archive_entry**);
  la_ssize_t (*read_data)(archive*, void*, size_t);
  int (*read_free)(archive*);
  // Writing.
  archive* (*write_new)();
  int (*write_set_format_zip)(archive*);
  int (*write_set_format_pax_restricted)(archive*);
  int (*write_add_filter_gzip)(archive*);
  int (*write_add_filter_bzip2)(archive*);
  int (*write_add_filter_xz)(archive*);
  int (*write_add_filter_compress)(archive*);
  int (*write_set_options)(archive*, const char*);
  int (*write_open_fd)(archive*, int);
  int (*write_header)(archive*, archive_entry*);
  la_ssize_t (*write_data)(archive*, const void*, size_t);
  int (*write_close)(archive*);
  int (*write_free)(archive*);
  // Both.
  const char* (*error_string)(archive*);
  int (*format)(archive*);
  int (*filter_code)(archive*, int);
  // Entries.
  archive_entry* (*entry_new)();
  void (*entry_free)(archive_entry*);
  const char* (*entry_pathname)(archive_entry*);
  const char* (*entry_pathname_utf8)(archive_entry*);
  const char* (*entry_symlink)(archive_entry*);
  const char* (*entry_hardlink)(archive_entry*);
  mode_t (*entry_filetype)(archive_entry*);
  mode_t (*entry_perm)(archive_entry*);
  la_int64_t (*entry_size)(archive_entry*);
  time_t (*entry_mtime)(archive_entry*);
  int (*entry_mtime_is_set)(archive_entry*);
  void (*entry_set_pathname_utf8)(archive_entry*, const char*);
  void (*entry_set_symlink_utf8)(archive_entry*, const char*);
  void (*entry_set_filetype)(archive_entry*, unsigned int);
  void (*entry_set_perm)(archive_entry*, mode_t);
  void (*entry_set_size)(archive_entry*, la_int64_t);
  void (*entry_set_mtime)(archive_entry*, time_t, long);
};

// libarchive converts names between an archive's character set and the current locale's: while one of these
// lives, this thread's locale is C.UTF-8, so that names pass as UTF-8 whatever the process's locale is (names of
// archives without a character set come through as their bytes).
class Utf8NamesScope {
 public:
  Utf8NamesScope();
  ~Utf8NamesScope();
  Utf8NamesScope(const Utf8NamesScope&) = delete;
  Utf8NamesScope& operator=(const Utf8NamesScope&) = delete;

 private:
  locale_t previous_ = nullptr;
};

// The library, loaded on the first call; null with `reason` (in Japanese, for a message) when it cannot be had.
const LibArchive* LoadLibArchive(std::string& reason);

}  // namespace rvk::platform
