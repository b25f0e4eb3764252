// Memory handed to native code, and catching the faults that code causes.
//
// A function a program declares wrongly may write past the buffer it was given or read through a bad address.
// Every buffer passed to a native call is a GuardedBlock: its data ends (rounded up to 16 bytes) right before a page
// that cannot be touched, with another such page before it, so writing past either end faults instead of changing
// the runtime's own memory. FaultGuard turns a fault inside the call into a failed call (error 604) instead of a
// crash of the runtime.
//
// What cannot be guarded: a function that writes through some other pointer it was not given (a wrong pointer
// type, a stale address, its own state), that frees or keeps a pointer it was handed, that runs away without
// returning, or that takes a lock and faults while holding it; a fault leaves the library and the C library in
// whatever state the function had reached. Such calls may still end the process or corrupt its memory later.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace rvk::native {

class GuardedBlock {
 public:
  // `size` bytes, zeroed; a block of size 0 still has an address (of zero usable bytes).
  explicit GuardedBlock(size_t size);
  ~GuardedBlock();
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;
  GuardedBlock(GuardedBlock&& other) noexcept;

  bool ok() const { return data_ != nullptr; }
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void* mapping_ = nullptr;
  size_t mappingSize_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// Runs `call` with SIGSEGV, SIGBUS, SIGILL and SIGFPE turned into a return of false (on an alternate stack, so a
// stack overflow is caught too). The signal handlers are the process's own again afterwards. Calls may nest (a
// plug-in calling back into the runtime); a fault ends the innermost, skipping whatever the frames it leaves
// would have cleaned up.
bool RunGuarded(void (*call)(void*), void* context);

// The same for any callable.
template <class Call>
bool RunGuarded(Call&& call) {
  return RunGuarded([](void* context) { (*static_cast<std::remove_reference_t<Call>*>(context))(); }, &call);
}

}  // namespace rvk::native
