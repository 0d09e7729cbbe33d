// The session with the order server: the start-up handshake, report
// registration, log-out, the reconnect timer and reconnection.
//
// Threading: ConnectAndLogIn and LogOut run on the caller's thread (one at a
// time). Reconnect runs on the timer thread or on a caller's thread that
// found the connection down; concurrent entries run it once (the second
// waits and then finds the connection restored). The timer thread is owned
// here and joined by LogOut and the destructor.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "core/session_state.h"
#include "log/log.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "session/server_link.h"

namespace q6::session {

// What the session needs from the certificate side.
struct CertificateHooks {
  std::function<void()> stop;    // stops the signing worker and empties the cache
  std::function<void()> replay;  // replays the registrations after a reconnection
};

class Session {
 public:
  Session(SessionState& state, ServerLink& connection, platform::Clock& clock, OperationLog& log,
          CertificateHooks certificates = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // init_q6 from the connection on: connect, version check, login, accounts,
  // report registration, background threads. Returns the result text.
  std::string ConnectAndLogIn(char* password);

  // 1 accepted, 0 refused by the server, -1 no answer (send or read failed;
  // the socket error says why).
  int CheckVersion();
  int Login(const char* password);
  int QuerySignedAccounts();
  // kind "id" or "accounts"; flag 'Y' registers. 1 when a request was sent.
  int RegisterAccounts(std::string_view kind, char flag);
  int DoRegister(int mode);
  int LogOut();

  int Reconnect();
  // One pass of the reconnect timer (after its one-second sleep).
  void TimerTick();

  // True from a successful start until log_out or a failed reconnection:
  // while it holds, init_q6 must leave everything the session uses alone
  // (Initialized alone does not tell, a reconnection clears it meanwhile).
  bool Running() const { return running_.load(); }

  // Called when a certificate registration set CertVerified: report
  // delivery asked for at start-up is registered now, once it can be.
  void OnCertificateVerified();

 private:
  void StartTimer();
  void StopTimer();
  void TimerLoop();
  void SendKeepAlive();
  void RegisterReports(char flag);

  SessionState& state_;
  ServerLink& connection_;
  platform::Clock& clock_;
  OperationLog& log_;
  CertificateHooks certificates_;

  platform::RecursiveMutex reconnect_mutex_;  // one Reconnect at a time
  std::atomic<bool> registration_pending_{false};  // no_unsolicited 0, not yet registered
  std::atomic<bool> logging_out_{false};  // LogOut is running: Reconnect must not restore
  std::atomic<bool> running_{false};

  platform::Event timer_stop_{platform::Event::Reset::kManual};
  platform::Thread timer_;
};

// The password as the login sends it: its first eight bytes are overwritten
// with 0xFF afterwards, never past its terminator.
void WipePassword(char* password);

}  // namespace q6::session
