// A packaged executable: a copy of rvkrun with a payload (runtime/payload_format.h) after its image. The file is
// mapped, not read: the payload's attachments are copied out of the mapping as they are extracted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/payload_format.h"

namespace rvk::runtime {

class MappedFile {
 public:
  // Maps the whole file read-only; empty (ok() false, `error` set) when it cannot.
  explicit MappedFile(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = false;
  std::string error_;
};

class PackagedProgram {
 public:
  // The payload of the executable at `path`; null when the file cannot be read or carries none.
  static std::unique_ptr<PackagedProgram> Open(const std::string& path);

  const Payload& payload() const { return payload_; }
  Text ProgramText() const { return DecodeProgramText(payload_.programDigits); }
  std::string_view Data(const PayloadBlock& block) const { return payloadBytes_.substr(block.offset, block.length); }
  // The executable without its payload.
  std::string_view Image() const { return file_->bytes().substr(0, imageEnd_); }

 private:
  std::unique_ptr<MappedFile> file_;
  uint64_t imageEnd_ = 0;
  std::string_view payloadBytes_;
  Payload payload_;
};

// The image of the executable at `path` without any payload; empty with `error` when it is no ELF file.
std::string_view ExecutableImage(const MappedFile& file, std::string& error);

}  // namespace rvk::runtime
