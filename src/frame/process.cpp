/*
 * Builds the process-wide object graph in one constructor: the clock, log, response queue,
 * transport, connection, server session, certification test and start-up steps. The transport's
 * hooks are then set to feed records into the response queue, convert acknowledgements and call
 * the server session's Reconnect. TheProcess creates the graph on first use and never deletes it.
 */
#include "frame/process.h"

#include "platform/module.h"
#include "reports/echo_converters.h"

namespace q6 {
namespace {

// Until the certificate subsystem binds the signing library, start-up only
// checks that the library and its eight entry points are there.
bool SigningLibraryPresent(const std::string& folder) {
  static constexpr const char* kNames[] = {"getCert",    "getCertSerial", "getErrorCode",
                                           "getErrorMessage", "getVersion", "selectUser3",
                                           "signP1v2",   "signPkcs7v2"};
  // The library is loaded only for this check and is freed again before the result is returned.
  void* library = platform::LoadLibraryFile(folder + platform::SharedLibraryFileName("VODoriredevoVAZ_e64"));
  if (library == nullptr) return false;
  bool all = true;
  // Because && stops at the first false, FindSymbol is not called after a missing name; the result
  // is true only when all eight names are found.
  for (const char* name : kNames) all = all && platform::FindSymbol(library, name) != nullptr;
  platform::FreeLibraryFile(library);
  return all;
}

}  // namespace

Process::Process()
    : clock(platform::SystemClock()),
      log(clock),
      responses([this] { return reports::ReportEventName(module_handle); }),
      transport(session, log, clock),
      connection(transport),
      server_session(session, connection, clock),
      certification_test(session, clock),
      startup(session, log, clock,
              StartupSteps{SigningLibraryPresent,
                           [this](char* password) { return server_session.ConnectAndLogIn(password); }}) {
  // The first hook passes each record to AddResponse, the second turns an acknowledgement into
  // report text (an empty string when conversion yields nothing), and the third asks the server
  // session to reconnect.
  transport.SetHooks(net::TransportHooks{
      [this](const std::string& record) { responses.AddResponse(record); },
      [](const std::string& acknowledgement) {
        return reports::ConvertAcknowledgement(acknowledgement).value_or(std::string());
      },
      [this] { return server_session.Reconnect(); }});
}

Process& TheProcess() {
  // Created on the first call and never deleted, so the returned reference stays valid for the
  // rest of the process.
  static Process* process = new Process();  // never destroyed, see the header
  return *process;
}

// The first call to ProcessLog builds the whole process.
OperationLog& ProcessLog() { return TheProcess().log; }

}  // namespace q6
