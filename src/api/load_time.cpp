#include "api/load_time.h"

#include "api/process.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/socket.h"

namespace q6 {

std::string FolderOfModule(std::string path) {
  while (!path.empty() && path.back() != platform::kPathSeparator) path.pop_back();
  return path;
}

void OnProcessAttach() {
  Process& process = TheProcess();  // makes the log lock and the session state
  process.module_handle = platform::OwnModuleHandle();
  process.session.dll_path = FolderOfModule(platform::OwnModulePath());
  platform::StartSockets();
}

void OnProcessDetach(bool process_ending) {
  // Nothing waits here: the loader lock is held. When the process is ending,
  // its other threads were stopped wherever they were and may have left
  // locks held, so nothing is touched. Otherwise every component thread has
  // already ended (each keeps the module loaded while it runs).
  if (!process_ending) platform::StopSockets();
}

#ifndef _WIN32
namespace {
// The library constructor stands in for the process-attach notification.
__attribute__((constructor)) void AttachToProcess() { OnProcessAttach(); }
}  // namespace
#endif

}  // namespace q6
