/*
 * Maps an executable file read-only and splits it into its image, whose end ElfImageEnd finds, and
 * the payload after it, which ParsePayload reads. PackagedProgram owns the MappedFile because the
 * payload bytes and every block it hands out are views into that mapping; moving the unique_ptr
 * keeps the mapping where it is.
 */
#include "runtime/packaged_program.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/executable_image.h"

namespace rvk::runtime {

MappedFile::MappedFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    error_ = path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return;
  }
  size_ = static_cast<size_t>(info.st_size);
  // An empty file is not mapped, since mmap rejects a zero length; it still counts as ok, with a
  // null pointer, so bytes() is an empty view.
  if (size_ > 0) {
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      error_ = path + ": " + std::strerror(errno);
      size_ = 0;
    } else {
      data_ = mapped;
      ok_ = true;
    }
  } else {
    ok_ = true;
  }
  // The mapping stays valid once the descriptor is closed, so the descriptor is not kept.
  close(fd);
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) munmap(data_, size_);
}

std::string_view ExecutableImage(const MappedFile& file, std::string& error) {
  if (!file.ok()) {
    error = file.error();
    return {};
  }
  const std::optional<uint64_t> end = ElfImageEnd(file.bytes());
  if (!end) {
    error = "not an executable of this machine";
    return {};
  }
  return file.bytes().substr(0, *end);
}

std::unique_ptr<PackagedProgram> PackagedProgram::Open(const std::string& path) {
  auto file = std::make_unique<MappedFile>(path);
  std::string error;
  const std::string_view image = ExecutableImage(*file, error);
  if (image.empty()) return nullptr;
  // Block offsets from ParsePayload count from the start of `rest`, which is why Data() slices
  // payloadBytes_ and not the whole file.
  const std::string_view rest = file->bytes().substr(image.size());
  std::optional<Payload> payload = ParsePayload(rest);
  if (!payload) return nullptr;
  auto program = std::unique_ptr<PackagedProgram>(new PackagedProgram());
  program->imageEnd_ = image.size();
  program->payloadBytes_ = rest;
  program->payload_ = std::move(*payload);
  program->file_ = std::move(file);
  return program;
}

}  // namespace rvk::runtime
