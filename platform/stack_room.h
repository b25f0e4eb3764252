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

// Lets the main thread's stack grow to kMainStackSize where the hard limit allows, so the limits on a program's
// call depth and nesting are met before the stack room runs out, whatever the frame sizes of the build. Called
// first thing in main, before anything asks for the stack room.
inline constexpr size_t kMainStackSize = 64 * 1024 * 1024;
void WidenMainStack();

}  // namespace rvk::platform
