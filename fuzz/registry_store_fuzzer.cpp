// The registry store's file reader: whatever a file holds, the store written from what was read must read back
// as the same store, so a program's change to one value never alters the others.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "platform/registry_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using rvk::platform::RegistryData;
  if (size > 64 * 1024) return -1;
  const std::string written = RegistryData::Parse(rvk::fuzz::Bytes(data, size)).Serialize();
  if (RegistryData::Parse(written).Serialize() != written) {
    std::fprintf(stderr, "the store read back differently from what was written\n");
    std::abort();
  }
  return 0;
}
