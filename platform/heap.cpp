#include "platform/heap.h"

#include <malloc.h>

namespace rvk::platform {

void KeepFreedBlocks() {
#ifdef M_MMAP_THRESHOLD
  // Blocks below the threshold come from the heap, not from a mapping of their own; 32 MiB is glibc's largest.
  mallopt(M_MMAP_THRESHOLD, kKeptBlock);
  // The top of the heap is given back only when that much of it is free.
  mallopt(M_TRIM_THRESHOLD, 4 * kKeptBlock);
#endif
}

}  // namespace rvk::platform
