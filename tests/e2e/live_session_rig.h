// A session of the component's own subsystems against an in-process sandbox
// server on loopback: the transport, the handshake and the response store
// wired as the process wires them, with state of their own.
#pragma once

#include <memory>
#include <string>

#include "cert/cert_cache.h"
#include "cert/signing_library.h"
#include "core/session_state.h"
#include "log/log.h"
#include "net/transport.h"
#include "reports/report_router.h"
#include "reports/response_store.h"
#include "session/cert_link.h"
#include "session/exam1st.h"
#include "session/session.h"
#include "session/session_transport_context.h"
#include "session/transport_server_link.h"
#include "sim/sim_server.h"
#include "support/fake_clock.h"
#include "support/temp_folder.h"
#include "support/unique_name.h"

namespace q6::testing {

// The sandbox's user for these tests (make_certs.sh makes its certificate).
inline constexpr char kUser[] = "A123456789";
inline constexpr char kPassword[] = "pass1234";

q6sim::Config SandboxConfig();
// The same, checking certificate registrations against the test CA.
q6sim::Config VerifyingSandboxConfig();
// Both configurations run the sandbox in strict mode: a test fails when the
// component sent anything against the protocol.
void ExpectNoProtocolViolations(const q6sim::Server& sim);

class LiveSession {
 public:
  explicit LiveSession(q6sim::Config config = SandboxConfig());
  ~LiveSession();

  // init_q6 from the connection on; returns the result text.
  std::string LogIn(const char* password = kPassword);

  q6sim::Server& sim() { return *sim_; }

  TempFolder folder;
  FakeClock clock;
  SessionState state;
  OperationLog log{clock, [](const char*) {}};
  reports::ResponseStore responses{log, [] { return UniqueEventName("Global\\q6rspE2E"); }};
  net::Transport transport{session::TransportContextOf(state), log, clock};
  reports::ReportRouter report_router{responses, state.echo_mode};
  session::TransportServerLink connection{transport};
  session::Session session{state, connection, clock, log,
                           session::CertificateHooks{[this] { certificates.StopWorker(); },
                                                     [this] { certificates.ReplayRegistrations(); }}};
  session::CertificationTest exam{state, clock, log};
  cert::SigningLibrary signing;
  session::CertLink cert_link{state, transport, session};
  cert::CertCache certificates{platform::SystemClock(), log, signing, cert_link};

 private:
  std::unique_ptr<q6sim::Server> sim_;
};

}  // namespace q6::testing
