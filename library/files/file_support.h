// What the file commands and functions share: reading their argument slots, guarding the registry store, and
// reporting failures with the language's messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lang/engine/engine.h"
#include "platform/file_writing.h"

namespace rvk::library::files {

// The comma-separated argument text a function handler receives, cut into at least `count` raw phrases.
std::vector<Text> ArgumentSlots(const Text& argument, size_t count);

// Reads a whole file. False with errno in `error` when it cannot be read (a folder gives EISDIR), and with EFBIG
// when it has more than `maxBytes` bytes.
bool ReadWholeFile(const std::string& nativePath, std::string& bytes, int& error, size_t maxBytes = SIZE_MAX);

// A file that cannot be read: error 204 when the name is "0" (an unquoted path with "\" evaluates to 0), 201
// when it does not exist, else 210; each with the name and the warning icon.
void ReportReadFailure(engine::Engine& engine, const Text& fileName, int error);
// A file that cannot be written: error 202 for a name no file can have, else 203 with what failed (stop icon).
void ReportWriteFailure(engine::Engine& engine, const Text& fileName, int error, const std::string& description);
// The same for a failure of the file-writing layer; a refusal to write the registry store's files (a link swapped
// into the path while it was written) gets the store's own message.
void ReportWriteFailure(engine::Engine& engine, const Text& fileName, const platform::WriteResult& failure);

// The message that refuses a file command on the registry store's files.
void ReportRegistryStoreRefusal(engine::Engine& engine, const Text& written);
// True, after reporting it, when `nativePath` is one of the registry store's files or (with `holdingFolders`) a
// folder holding the store: a program's file commands never write, move or delete those.
bool RefuseRegistryStore(engine::Engine& engine, const Text& written, const std::string& nativePath,
                         bool holdingFolders = true);

// A file operation that failed: our own message with the path and what failed (stop icon).
void ReportOperationFailure(engine::Engine& engine, const Text& written, const std::string& description);

// "Permission denied" and the like for an errno, as text for a message.
Text ErrorDescription(int error);

}  // namespace rvk::library::files
