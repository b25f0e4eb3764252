#include "runtime/interruptible_input.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace rvk::runtime {

InterruptibleInput::InterruptibleInput(int fd, bool (*stopRequested)(), const sigset_t& stopSignals)
    : fd_(fd), stopRequested_(stopRequested), stopSignals_(stopSignals) {
  setg(buffer_, buffer_, buffer_);
}

InterruptibleInput::int_type InterruptibleInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  for (;;) {
    // The stop signals stay blocked between the check and the wait, and ppoll lets them in only while it waits,
    // so a signal that arrives at any moment ends the wait: none slips in after the check to leave it blocked.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &stopSignals_, &previous);
    if (stopRequested_ && stopRequested_()) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      return traits_type::eof();
    }
    pollfd input{fd_, POLLIN, 0};
    const int ready = ppoll(&input, 1, nullptr, &previous);
    ssize_t got = -1;
    int error = errno;
    if (ready > 0) {
      got = ::read(fd_, buffer_, sizeof buffer_);
      error = errno;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (got > 0) {
      setg(buffer_, buffer_, buffer_ + got);
      return traits_type::to_int_type(*gptr());
    }
    if (got == 0 || (error != EINTR && error != EAGAIN)) return traits_type::eof();
  }
}

}  // namespace rvk::runtime
