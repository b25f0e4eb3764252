// The one way the runtime writes files for a program.
//
// A target path is resolved once: links are followed to the file they name, the folder that holds it is opened, and
// every later step works relative to that open folder, so a link swapped into the path while the file is written
// cannot send the bytes anywhere else. Only regular files are written: a folder, a device, a pipe or a socket is
// refused and left as it is.
//
// Whole-file replacement: the new content goes to a temporary file beside the target, which then replaces the
// target by rename; a failure at any point leaves the old file as it was and no partial file behind. A target
// with more than one name (hard links) or owned by another user is written in place instead, so its links and
// owner stay: its old content is first copied to a temporary file beside it, kept until the new content is
// written and on disk, and written back if writing fails.
//
// Appending opens the file for appending and writes only the new bytes; a write that fails part way is cut off
// again, so the file keeps its old content.
//
// Temporary files are named .rvkrun-write-PID-XXXXXX. Those a process left behind when it was killed are removed
// the first time this process writes into their folder (only files of this user whose process is gone). The old
// content kept while writing in place is named .rvkrun-kept-PID-XXXXXX and never removed but by its own writer.
#pragma once

#include <string>
#include <string_view>

namespace rvk::platform {

struct WriteResult {
  bool ok = true;
  int error = 0;          // errno of the failing step
  std::string message;    // what failed, for the error report
  bool registryStore = false;  // refused: the target is one of the registry store's files
};

enum class WriteMode { kReplace, kAppend };

// Writes `bytes` as the new content of `path` (kAppend: after the old content; a missing file is made).
// Durability: a replacement's content is on disk (fsync) before it takes the target's place; an append is not
// synced. A new file gets mode 0666 less the umask; an existing file keeps its mode. A file that is read-only (no
// write permission bit) or that the caller may not write is left alone (EACCES).
WriteResult WriteFileWhole(const std::string& path, std::string_view bytes, WriteMode mode = WriteMode::kReplace);

// Copies the file `from` as the new content of `to`, replaced whole in the same way, streamed so that a file of any
// size copies in little memory. A replaced copy takes the source's permission bits and modification time, so that a
// later comparison of times sees the two as the same. A source that is not a regular file, or that is the target
// itself (after following links), is refused.
WriteResult CopyFileWhole(const std::string& from, const std::string& to);

// Failures tests can inject into the next writes, as a full disk, a folder that cannot be written, a target that
// cannot be replaced, or a file read back (the source of a copy, the old content kept while writing in place) that
// fails part way (an I/O error, a file cut short or removed while it is read) would cause them.
enum class WriteFault { kNone, kNoSpace, kFolderNotWritable, kReplaceFails, kReadFails };
void InjectWriteFaultForTests(WriteFault fault);
// Called (when set) right after a target's folder was opened, before anything is written: tests change the file
// system there as a racing program would.
void OnResolvedForTests(void (*hook)());

// The prefixes of the temporary files this layer makes.
inline constexpr std::string_view kTemporaryPrefix = ".rvkrun-write-";
inline constexpr std::string_view kKeptPrefix = ".rvkrun-kept-";

}  // namespace rvk::platform
