// How much of the calling thread's stack is still free, for code that recurses once per level of a program's
// nesting and must stop before the process runs out of stack.
#pragma once

#include <cstddef>

namespace rvk::platform {

// Bytes between the current stack position and the end of the thread's stack; SIZE_MAX when unknown.
size_t StackRoomLeft();

// The room kept free below a level that recurses: enough for an error report and for the frames of one level in
// a sanitizer build.
inline constexpr size_t kStackReserve = 512 * 1024;
inline bool StackNearlyFull() { return StackRoomLeft() < kStackReserve; }

}  // namespace rvk::platform
