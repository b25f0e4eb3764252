#include "platform/stack_room.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>

namespace rvk::platform {

size_t StackRoomLeft() {
  // The lowest address of this thread's stack (stacks grow down on every platform this runs on); 0 when unknown.
  thread_local const uintptr_t lowest = [] {
    uintptr_t low = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* address = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attributes, &address, &size) == 0) low = reinterpret_cast<uintptr_t>(address);
      pthread_attr_destroy(&attributes);
    }
    return low;
  }();
  if (lowest == 0) return SIZE_MAX;
  const char here = 0;
  const auto position = reinterpret_cast<uintptr_t>(&here);
  return position > lowest ? position - lowest : 0;
}

void WidenMainStack() {
  // The kernel checks the soft limit whenever the main stack grows, so raising it takes effect at once; the address
  // space below the stack is kept free for more than this when a program starts.
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  rlim_t wanted = kMainStackSize;
  if (limit.rlim_max != RLIM_INFINITY) wanted = std::min<rlim_t>(wanted, limit.rlim_max);
  if (wanted <= limit.rlim_cur) return;
  limit.rlim_cur = wanted;
  setrlimit(RLIMIT_STACK, &limit);
}

}  // namespace rvk::platform
