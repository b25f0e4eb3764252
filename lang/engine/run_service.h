// Something a command starts that keeps going beside the program until the run ends: messages between programs
// are the first. The engine polls its services while the program waits, lets them keep 待機 waiting where no
// window could send an event, and ends them with the run.
#pragma once

namespace rvk::engine {

class RunService {
 public:
  virtual ~RunService() = default;
  // Delivers whatever arrived; may run the program's procedures.
  virtual void Poll() = 0;
  // A descriptor that becomes readable when Poll may have something to deliver; -1 for none.
  virtual int WakeDescriptor() const { return -1; }
  // The run ends: everything the service holds outside the process is released.
  virtual void EndRun() = 0;
};

}  // namespace rvk::engine
