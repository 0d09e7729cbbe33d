#include "api/load_time.h"

#include "api/process.h"
#include "cert/signer_lifecycle.h"
#include "platform/sync.h"
#include "reports/response_store.h"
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

void StopComponentThreads(bool at_exit) {
  Process& process = TheProcess();
  if (process.server_session.Running()) process.server_session.LogOut();
  if (at_exit) {
    process.certificates.StopWorker();
  } else {
    cert::UnloadSigningLibrary(process.certificates, process.signing);
  }
  process.log.Stop();
  if (!at_exit) platform::RemoveNamedEvent(reports::ReportEventName(process.module_handle));
}

#ifndef _WIN32
namespace {
// The library constructor stands in for the process-attach notification.
__attribute__((constructor)) void AttachToProcess() { OnProcessAttach(); }
// And the destructor for the detach: it runs at dlclose (and at exit), when
// no loader lock is held, so the component's threads are ended and joined
// before their code is unmapped.
__attribute__((destructor)) void DetachFromProcess() { StopComponentThreads(false); }
}  // namespace
#endif

}  // namespace q6
