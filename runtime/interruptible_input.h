// Standard input for the console's message and input boxes: a read waiting for a line ends at once when a stop
// signal arrives (or had arrived just before the read began), as the end of input does, so the run stops instead
// of waiting for a line that may never come.
#pragma once

#include <csignal>
#include <streambuf>

namespace rvk::runtime {

class InterruptibleInput final : public std::streambuf {
 public:
  // `stopRequested` tells whether a stop signal arrived; `stopSignals` are the signals that request it.
  InterruptibleInput(int fd, bool (*stopRequested)(), const sigset_t& stopSignals);

 protected:
  int_type underflow() override;

 private:
  int fd_;
  bool (*stopRequested_)();
  sigset_t stopSignals_;
  char buffer_[4096];
};

}  // namespace rvk::runtime
