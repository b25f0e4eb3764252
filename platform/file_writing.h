// The one way the runtime writes files: the whole new content goes to a temporary file beside the target, which
// then replaces the target by rename. A failure at any point leaves the old file as it was and no partial file
// behind, and no old bytes survive in a file that got shorter.
#pragma once

#include <string>
#include <string_view>

namespace rvk::platform {

struct WriteResult {
  bool ok = true;
  int error = 0;         // errno of the failing step
  std::string message;   // what failed, for the error report
};

enum class WriteMode { kReplace, kAppend };

// Writes `bytes` as the new content of `path` (kAppend: the old content followed by `bytes`, still replaced whole).
// A new file gets mode 0666 less the umask; an existing file keeps its mode. A file that is read-only (no write
// permission bit) or that the caller may not write is left alone (EACCES), although the rename would succeed.
WriteResult WriteFileWhole(const std::string& path, std::string_view bytes, WriteMode mode = WriteMode::kReplace);

// Copies the file `from` as the new content of `to`, replaced whole in the same way, streamed so that a file of any
// size copies in little memory. The copy takes the source's permission bits and modification time, so that a
// later comparison of times sees the two as the same.
WriteResult CopyFileWhole(const std::string& from, const std::string& to);

// Failures tests can inject into the next writes, as a full disk, a folder that cannot be written, a target that
// cannot be replaced, or a file read back (the old content of an append, the source of a copy) that fails part way
// (an I/O error, a file cut short or removed while it is read) would cause them.
enum class WriteFault { kNone, kNoSpace, kFolderNotWritable, kReplaceFails, kReadFails };
void InjectWriteFaultForTests(WriteFault fault);

}  // namespace rvk::platform
