/*
 * Finds where an ELF image ends: the largest offset plus size among the ELF header, the program
 * and section header tables, every segment's file bytes, and every section that takes up file
 * space. Each range is checked against the file's size, so headers pointing outside the file give
 * nullopt instead of a read past the end. Only the host byte order is accepted because headers are
 * copied raw, without swapping; one template serves both the 32-bit and 64-bit classes.
 */
#include "runtime/executable_image.h"

#include <elf.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace rvk::runtime {

namespace {

// Copies a header out of the file (the mapping need not be aligned for it).
template <class T>
bool ReadAt(std::string_view file, uint64_t offset, T& out) {
  // Written so that no addition can overflow: an offset near 2^64 fails the first test before any
  // subtraction.
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, file.data() + offset, sizeof(T));
  return true;
}

// Extends `end` to offset + size; false when that lies outside the file.
bool Cover(std::string_view file, uint64_t offset, uint64_t size, uint64_t& end) {
  // With a 1000-byte file, offset 900 and size 200: 200 > 100, so false and `end` is left
  // unchanged.
  if (offset > file.size() || size > file.size() - offset) return false;
  end = std::max(end, offset + size);
  return true;
}

template <class Ehdr, class Phdr, class Shdr>
std::optional<uint64_t> ImageEnd(std::string_view file) {
  Ehdr header;
  if (!ReadAt(file, 0, header)) return std::nullopt;
  // The ELF header itself counts, so the end starts at its size: 64 bytes for ELF64, 52 for ELF32.
  uint64_t end = sizeof header;
  if (header.e_phnum != 0) {
    // Any other entry size would stop the table from being read as an array of Phdr.
    if (header.e_phentsize != sizeof(Phdr)) return std::nullopt;
    if (!Cover(file, header.e_phoff, uint64_t{header.e_phnum} * sizeof(Phdr), end)) return std::nullopt;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
      Phdr segment;
      // The result is not checked because Cover above has shown the whole table lies inside the
      // file.
      ReadAt(file, header.e_phoff + uint64_t{i} * sizeof(Phdr), segment);
      if (!Cover(file, segment.p_offset, segment.p_filesz, end)) return std::nullopt;
    }
  }
  if (header.e_shnum != 0) {
    if (header.e_shentsize != sizeof(Shdr)) return std::nullopt;
    if (!Cover(file, header.e_shoff, uint64_t{header.e_shnum} * sizeof(Shdr), end)) return std::nullopt;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
      Shdr section;
      ReadAt(file, header.e_shoff + uint64_t{i} * sizeof(Shdr), section);
      // SHT_NOBITS sections such as .bss take up no bytes in the file, so their offset and size
      // must not move the end.
      if (section.sh_type == SHT_NOBITS) continue;
      if (!Cover(file, section.sh_offset, section.sh_size, end)) return std::nullopt;
    }
  }
  return end;
}

}  // namespace

std::optional<uint64_t> ElfImageEnd(std::string_view file) {
  if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  const unsigned char order = static_cast<unsigned char>(file[EI_DATA]);
  const unsigned char nativeOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  // Files in the other byte order are rejected, since their raw fields would be read with the
  // bytes reversed.
  if (order != nativeOrder) return std::nullopt;
  switch (static_cast<unsigned char>(file[EI_CLASS])) {
    case ELFCLASS64:
      return ImageEnd<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(file);
    case ELFCLASS32:
      return ImageEnd<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(file);
    default:
      return std::nullopt;
  }
}

}  // namespace rvk::runtime
