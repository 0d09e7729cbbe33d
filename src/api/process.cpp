#include "api/process.h"

#include "api/load_time.h"
#include "cert/signer_lifecycle.h"

namespace q6 {

Process::Process()
    : clock(platform::SystemClock()),
      log(clock),
      responses(log, [this] { return reports::ReportEventName(module_handle); }),
      transport(session::TransportContextOf(session), log, clock),
      connection(transport),
      server_session(session, connection, clock, log,
                     session::CertificateHooks{[this] { certificates.EndSession(); },
                                               [this] { certificates.ReplayRegistrations(); }}),
      channel(session, transport, server_session, log),
      cert_link(session, transport, server_session),
      certificates(clock, log, signing, cert_link),
      certification_test(session, clock, log),
      startup(session, log, clock,
              StartupSteps{[this](const std::string& folder) {
                             return cert::LoadSigningLibrary(certificates, signing, folder);
                           },
                           [this](char* password) {
                             certificates.SetPreCa(session.pre_ca);
                             return server_session.ConnectAndLogIn(password);
                           },
                           [this] { return server_session.Running(); }}) {
  transport.SetSink(&report_router);
  // A program may end without log_out: the component's threads end before
  // the signing library's exit-time cleanups can pull anything from under
  // its worker.
  signing.StopAtExitWith([] { StopComponentThreads(/*at_exit=*/true); });
}

Process& TheProcess() {
  static Process* process = new Process();  // never destroyed, see the header
  return *process;
}

}  // namespace q6
