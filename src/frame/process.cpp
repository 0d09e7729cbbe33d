#include "frame/process.h"

namespace q6 {

Process::Process() : clock(platform::SystemClock()), log(clock) {}

Process& TheProcess() {
  static Process* process = new Process();  // never destroyed, see the header
  return *process;
}

OperationLog& ProcessLog() { return TheProcess().log; }

}  // namespace q6
