// How the C library's heap hands freed memory back to the system.
#pragma once

namespace rvk::platform {

// A program that copies or replaces a long text in a loop frees and allocates the same large blocks over and over.
// By default glibc returns each such block to the kernel (it trims the top of the heap, or unmaps a block it had
// mapped for itself) and the next allocation faults the pages in again, which can cost more than the work itself.
// Called at start-up: freed blocks of up to kKeptBlock bytes stay in the heap for reuse.
inline constexpr int kKeptBlock = 32 * 1024 * 1024;
void KeepFreedBlocks();

}  // namespace rvk::platform
