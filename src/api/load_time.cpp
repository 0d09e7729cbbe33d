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

namespace {
// The library constructor stands in for the process-attach notification.
__attribute__((constructor)) void AttachToProcess() { OnProcessAttach(); }
}  // namespace

}  // namespace q6
