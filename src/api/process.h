// The process-wide state of the component, in one place. It is made on first
// use (the library's load-time step) and lives until the process ends: the
// component's threads may still run while a host program exits, so it is
// never destroyed.
#pragma once

#include "api/order_entry.h"
#include "core/session_state.h"
#include "session/startup.h"
#include "cert/cert_cache.h"
#include "cert/signing_library.h"
#include "log/log.h"
#include "net/transport.h"
#include "reports/report_router.h"
#include "reports/response_store.h"
#include "session/cert_link.h"
#include "session/exam1st.h"
#include "session/server_channel.h"
#include "session/session.h"
#include "session/session_transport_context.h"
#include "session/transport_server_link.h"

namespace q6 {

struct Process {
  Process();

  platform::Clock& clock;
  uintptr_t module_handle = 0;
  SessionState session;
  OperationLog log;
  reports::ResponseStore responses;  // its event is named after module_handle
  reports::ReportRouter report_router{responses, session.echo_mode};  // the transport's sink
  net::Transport transport;
  session::TransportServerLink connection;
  session::Session server_session;
  session::ServerChannel channel;  // the orders' and the queries'
  cert::SigningLibrary signing;
  session::CertLink cert_link;
  cert::CertCache certificates;
  session::CertificationTest certification_test;
  Startup startup;
  api::OrderEntry order_entry{session, channel, certificates, log, clock};
};

Process& TheProcess();

}  // namespace q6
