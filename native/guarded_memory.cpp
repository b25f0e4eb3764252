/*
 * Provides guarded memory for native calls and a trap for the faults those calls cause.
 * GuardedBlock uses mmap and mprotect to place its data between two pages that cannot be touched,
 * with the data pushed against the upper page. RunGuarded installs OnFault for four fault signals
 * on an alternate stack and records a sigsetjmp point in the file-wide activeJump. After the call
 * it restores the previous handlers, stack and jump point. OnFault jumps back to the recorded
 * point, or, when no point is recorded, raises the signal again under the default action.
 */
#include "native/guarded_memory.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <utility>

namespace rvk::native {

namespace {

size_t PageSize() {
  // The page size is asked for once; the static keeps the first sysconf answer for every later
  // block.
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

constexpr size_t kAlignment = 16;

// The return point of the innermost guarded call, or null outside any guarded call; OnFault reads
// it and RunGuarded sets and restores it.
sigjmp_buf* activeJump = nullptr;

void OnFault(int signal) {
  if (activeJump != nullptr) siglongjmp(*activeJump, signal);
  // Not inside a guarded call: behave as if no handler were installed.
  ::signal(signal, SIG_DFL);
  raise(signal);
}

constexpr std::array<int, 4> kFaults = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

}  // namespace

GuardedBlock::GuardedBlock(size_t size) : size_(size) {
  const size_t page = PageSize();
  // Worked example with 4096-byte pages: size 10 rounds to 16 and needs 1 data page, so the
  // mapping is 3 pages and data_ starts 16 bytes before the upper guard; bytes 10 to 15 can still
  // be written.
  const size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
  const size_t dataPages = (rounded + page - 1) / page;
  mappingSize_ = (dataPages + 2) * page;
  void* mapping = mmap(nullptr, mappingSize_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return;
  mapping_ = mapping;
  auto* first = static_cast<uint8_t*>(mapping) + page;
  // If mprotect fails, data_ stays null so ok() is false, but mapping_ is already set and the
  // destructor still unmaps it. A size of 0 skips mprotect, and data_ then points at the upper
  // guard itself.
  if (dataPages > 0 && mprotect(first, dataPages * page, PROT_READ | PROT_WRITE) != 0) return;
  // The data ends where the guard page after it begins (rounded up to the alignment).
  data_ = first + dataPages * page - rounded;
}

GuardedBlock::~GuardedBlock() {
  if (mapping_ != nullptr) munmap(mapping_, mappingSize_);
}

// The moved-from block gives up its mapping and data, so only the new owner unmaps.
GuardedBlock::GuardedBlock(GuardedBlock&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(other.mappingSize_),
      data_(std::exchange(other.data_, nullptr)),
      size_(other.size_) {}

bool RunGuarded(void (*call)(void*), void* context) {
  static std::array<uint8_t, 64 * 1024> alternateStack;
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  stack_t previousStack{};
  sigaltstack(&stack, &previousStack);

  struct sigaction action {};
  action.sa_handler = OnFault;
  sigemptyset(&action.sa_mask);
  // SA_ONSTACK runs OnFault on alternateStack, which a stack overflow inside the call cannot have
  // used up.
  action.sa_flags = SA_ONSTACK | SA_NODEFER;
  std::array<struct sigaction, kFaults.size()> previous{};
  for (size_t i = 0; i < kFaults.size(); ++i) sigaction(kFaults[i], &action, &previous[i]);

  // A guarded call may call back into the runtime, which may make a guarded call of its own.
  sigjmp_buf* const outer = activeJump;
  sigjmp_buf jump;
  bool ok = false;
  // sigsetjmp returns 0 on the way in and the signal number when OnFault jumps back, so ok stays
  // false after a fault. The 1 saves the signal mask, so the jump also undoes the mask the handler
  // ran with.
  if (sigsetjmp(jump, 1) == 0) {
    activeJump = &jump;
    call(context);
    ok = true;
  }
  // The jump point is restored first, so an enclosing guarded call catches faults again, and then
  // the handlers and the stack.
  activeJump = outer;
  for (size_t i = 0; i < kFaults.size(); ++i) sigaction(kFaults[i], &previous[i], nullptr);
  sigaltstack(&previousStack, nullptr);
  return ok;
}

}  // namespace rvk::native
