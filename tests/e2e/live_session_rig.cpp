/*
 * Builds the sandbox configurations and the LiveSession rig. The constructor starts the sandbox
 * and points the session state and the folder's q6.ini at its loopback ports. LogIn stores the
 * password, then logs in with a writable copy of it. The destructor takes everything down in
 * order, then checks the sandbox for protocol violations.
 */
#include "live_session_rig.h"

#include <gtest/gtest.h>

#include "reports/echo_converters.h"

namespace q6::testing {

q6sim::Config SandboxConfig() {
  q6sim::Config config;
  // Port 0 lets the sandbox pick free ports; the rig reads them back through OrderPort and
  // TestPort.
  config.order_port = config.test_port = config.control_port = 0;
  config.verify_certificates = false;
  config.strict = true;
  q6sim::User user;
  user.id = kUser;
  user.password = kPassword;
  user.login_flag = '1';
  user.accounts = {{'S', "9A95", "1234567", "stock account"}, {'F', "F000000", "7654321", "futures"}};
  config.users.push_back(user);
  return config;
}

q6sim::Config VerifyingSandboxConfig() {
  q6sim::Config config = SandboxConfig();
  config.verify_certificates = true;
  config.ca = std::string(Q6_TEST_CERTS) + "ca/ca.pem";
  // Only the first user, kUser, gets a certificate for the sandbox to verify against.
  config.users[0].certificate = std::string(Q6_TEST_CERTS) + kUser + "/cert.pem";
  return config;
}

void ExpectNoProtocolViolations(const q6sim::Server& sim) {
  for (const q6sim::Violation& v : sim.Violations())
    ADD_FAILURE() << "protocol violation in TR " << v.tr << " from " << v.user << ": " << v.what;
}

LiveSession::LiveSession(q6sim::Config config) : sim_(std::make_unique<q6sim::Server>(config)) {
  std::string error;
  if (!sim_->Start(&error)) ADD_FAILURE() << "sandbox: " << error;
  state.user_id.Set(kUser);
  state.dll_path = folder.Path();
  state.version_text.Set("10010");
  state.server.address = "127.0.0.1";
  state.server.port = sim_->OrderPort();
  folder.Write("q6.ini", "[Server]\ntest_Address=127.0.0.1\ntest_Port=" + std::to_string(sim_->TestPort()) + "\n");
  transport.Timings().wait_step_ms = 20;
  transport.SetSink(&report_router);
}

LiveSession::~LiveSession() {
  // Log-out runs first, while the transport and sandbox are still up. The sandbox is stopped last,
  // so every frame is in its violation list when it is checked.
  session.LogOut();
  certificates.StopWorker();
  signing.Unload();
  transport.StopReceiveThread();
  sim_->Stop();
  ExpectNoProtocolViolations(*sim_);
}

std::string LiveSession::LogIn(const char* password) {
  state.stored_password.Store(password);
  char buffer[32];
  // ConnectAndLogIn takes a writable buffer, so the constant password is copied first. snprintf
  // cuts anything over 31 bytes.
  std::snprintf(buffer, sizeof buffer, "%s", password);
  return session.ConnectAndLogIn(buffer);
}

}  // namespace q6::testing
