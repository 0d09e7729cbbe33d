#include "session/session.h"

#include <cstdio>
#include <cstring>

#include "core/reply_text.h"
#include "core/wipe.h"
#include "net/tr_codes.h"
#include "q6/texts.h"
#include "session/handshake_bodies.h"
#include "session/keep_alive.h"

namespace q6::session {
namespace {

constexpr int64_t kHandshakeTimeoutMs = 30000;
constexpr uint32_t kTimerPeriodMs = 1000;
constexpr size_t kRecoveryBuffer = 32;

// The exchanges' names, in their log lines and failure texts.
constexpr char kCheckVersion[] = "check_version";
constexpr char kLogin[] = "login";
constexpr char kQueryAccounts[] = "TR100135_QuerySignedAccounts";
constexpr char kSendRegistration[] = "send_to_registration_tr";
constexpr char kLogOut[] = "log_out";

}  // namespace

void WipePassword(char* password) {
  if (password == nullptr) return;
  for (int i = 0; i < 8 && password[i] != '\0'; ++i) password[i] = static_cast<char>(0xFF);
}

Session::Session(SessionState& state, ServerLink& connection, platform::Clock& clock, OperationLog& log,
                 CertificateHooks certificates)
    : state_(state), connection_(connection), clock_(clock), log_(log), certificates_(std::move(certificates)) {}

Session::~Session() { StopTimer(); }

std::string Session::ConnectAndLogIn(char* password) {
  if (connection_.Open() != 0) return state_.socket_error.Get();

  const int version = CheckVersion();
  if (version <= 0) {
    // A version check that got no answer was not refused: say what failed.
    std::string failure = version < 0 ? state_.socket_error.Get() : text::kVersionRefused;
    connection_.Close();
    return failure;
  }
  int login = Login(password ? password : "");
  WipePassword(password);
  if (login != 0) {
    connection_.Close();
    return state_.login_error.Get();
  }
  state_.flags.Set(kLoggedIn);

  int accounts = QuerySignedAccounts();
  if (accounts != 0) {
    std::string failure;
    if (accounts == -1) {
      failure = state_.socket_error.Get() + text::kAccountsFailedSuffix;
    } else {
      char text[128];
      std::snprintf(text, sizeof text, text::kAccountsFailedCode, accounts);
      failure = text;
    }
    connection_.Close();
    return failure;
  }
  state_.flags.Set(kConnected | kInitialized);

  // Report delivery can only be registered once a certificate has been
  // registered; asking now would send nothing and wait for nothing.
  if (state_.no_unsolicited == 0) registration_pending_ = true;

  running_ = true;
  connection_.StartReceiver();
  StartTimer();

  if (state_.no_msgbox != 0) return text::kInitSucceeded;
  return std::string(text::kInitSucceededWithNotice) + state_.expiry_notice.Get();
}

int Session::CheckVersion() {
  log_.Write(kLogTrace, "%s(%d): %s(%s)\r\n", "q6", __LINE__, kCheckVersion, state_.user_id.Get().c_str());
  std::string body = VersionCheckBody(state_.version_text.Get(), state_.user_id.Get());
  if (connection_.SendText(kCheckVersion, body, net::kTrVersionCheck) == 0) {
    log_.Write(kLogError, "q6(%d): TR_100138 FAILED, err=%d\r\n", __LINE__, connection_.LastError());
    return -1;
  }
  ServerLink::Reply reply = connection_.ReadReply(kCheckVersion, kHandshakeTimeoutMs);
  if (reply.failed) return -1;
  if (IsErrorReply(reply.text)) {
    state_.version_error.Set(reply.text);
    return 0;
  }
  // A reply without a readable date carries no expiry.
  std::optional<ExpiryDate> date = ReadExpiryDate(reply.raw);
  if (date && date->year > 0) {
    char notice[512];
    std::snprintf(notice, sizeof notice, text::kExpiryNotice, date->year, date->month, date->day);
    state_.expiry_notice.Set(notice);
    // The notice reaches the user through the success text and the log;
    // no shell command is run for it.
    log_.Write(kLogSettings, "q6(%d): %s\r\n", __LINE__, notice);
  }
  return 1;
}

int Session::Login(const char* password) {
  log_.Write(kLogTrace, "%s(%d): %s(%s)\r\n", "q6", __LINE__, kLogin, state_.user_id.Get().c_str());
  std::string body = LoginBody(state_.user_id.Get(), password ? password : "");
  if (connection_.SendText(kLogin, body, net::kTrLogin) == 0) {
    log_.Write(kLogError, "q6(%d): TR_LOGIN FAILED, err=%d\r\n", __LINE__, connection_.LastError());
  }
  WipeText(body);
  ServerLink::Reply answer = connection_.ReadReply(kLogin, kHandshakeTimeoutMs);
  const std::string& reply = answer.text;
  // A transport failure is no answer, whatever its text says.
  if (answer.failed || IsErrorReply(reply) || ContainsWord(reply, "ERROR")) {
    state_.login_error.Set(reply);
    return -1;
  }
  if (std::optional<char> flag = ReadLoginFlag(reply)) state_.login_flag.Set(std::string(1, *flag));
  return 0;
}

int Session::QuerySignedAccounts() {
  log_.Write(kLogTrace, "q6(%d): get accounts\r\n", __LINE__);
  connection_.SendText(kQueryAccounts, SignedAccountsBody(state_.user_id.Get(), connection_.LocalAddress()),
                       net::kTrSignedAccounts);
  std::string body;
  int read = connection_.ReadFrameDirect(kQueryAccounts, &body);
  if (read < 0) return read;
  AccountsReply reply = ParseAccountsReply(body);
  if (reply.count < 1 || reply.accounts.empty()) return -1;
  if (static_cast<size_t>(reply.count) > reply.accounts.size()) {
    log_.Write(kLogError, "q6(%d): accounts reply holds %zu of %d accounts\r\n", __LINE__,
             reply.accounts.size(), reply.count);
  }
  for (AccountRecord& account : reply.accounts) {
    log_.Write(kLogSettings, "q6(%d): %.*s %s-%s\r\n", __LINE__, 10, account.holder_id.c_str(),
             account.branch.c_str(), account.account.c_str());
    state_.accounts.Append(std::move(account));
  }
  return 0;
}

int Session::RegisterAccounts(std::string_view kind, char flag) {
  log_.Write(kLogTrace, "%s(%d): %s (%sregister)\r\n", "q6", __LINE__, "register_accounts",
           flag == 'Y' ? "" : "un");
  if (!state_.flags.Test(kCertVerified)) return 0;
  std::string body;
  if (kind == "id") {
    body = IdRegistrationBody(flag, state_.user_id.Get());
  } else if (kind == "accounts") {
    std::vector<AccountRecord> accounts = state_.accounts.Snapshot();
    body = AccountsRegistrationBody(flag, accounts);
    for (size_t i = 0; i < accounts.size(); ++i) {
      log_.Write(kLogTrace, "register_account(%.15s)\r\n", body.c_str() + 4 + 32 * i);
    }
  } else {
    return 0;
  }
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, kSendRegistration);
  return connection_.SendRegistration(kSendRegistration, body) >= 0 ? 1 : 0;
}

void Session::RegisterReports(char flag) {
  RegisterAccounts("id", flag);
  RegisterAccounts("accounts", flag);
  state_.reports_registered = flag == 'Y' ? 1 : 0;
}

int Session::DoRegister(int mode) {
  log_.Write(kLogTrace, "q6(%d): do_register\r\n", __LINE__);
  if (!state_.flags.Test(kInitialized)) {
    log_.Write(kLogError, "q6(%d): %s\r\n", __LINE__, text::kNotLoggedIn);
    return -1;
  }
  if (!state_.flags.Test(kCertVerified)) {
    log_.Write(kLogError, "q6(%d): %s\r\n", __LINE__, text::kNotCertified);
    return -1;
  }
  if (mode == 1 || mode == 0) {
    registration_pending_ = false;
    RegisterReports(mode == 1 ? 'Y' : 'N');
  }
  return 0;
}

void Session::OnCertificateVerified() {
  // Pending start-up registration, or a registration to restore after a
  // reconnection: either way delivery must not silently stop.
  if (registration_pending_.exchange(false) || state_.reports_registered != 0) RegisterReports('Y');
}

int Session::LogOut() {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, kLogOut);
  logging_out_ = true;  // a reconnection running now must not restore the session
  connection_.ForgetLocalAddress();
  registration_pending_ = false;
  // Unregister and say goodbye while the connection is still open.
  if (state_.flags.Test(kInitialized) && state_.flags.Test(kConnected)) {
    if (state_.reports_registered == 1) RegisterReports('N');
    connection_.SendText(kLogOut, "", net::kTrLogout);
  }
  // The signing worker runs from start-up on, certificate or not: log_out
  // ends every thread the session started.
  if (certificates_.stop) certificates_.stop();
  state_.flags.Clear(kSessionBits);
  connection_.Close();  // also ends the reads of a reconnection in progress
  {
    // Wait for that reconnection to give up, then close whatever it opened.
    std::lock_guard<platform::RecursiveMutex> wait(reconnect_mutex_);
    state_.flags.Clear(kSessionBits);
    connection_.Close();
  }
  // After closing, so that the timer's last line shows the connection
  // closed; nothing this session started runs on once log_out returns.
  connection_.StopReceiver();
  StopTimer();
  state_.accounts.Clear();
  state_.stored_password.Erase();
  running_ = false;
  logging_out_ = false;
  return 0;
}

int Session::Reconnect() {
  log_.Write(kLogTrace, "%s(%d): %s\r\n", "q6", __LINE__, "Reconnect");
  std::lock_guard<platform::RecursiveMutex> once(reconnect_mutex_);
  const SessionFlags& f = state_.flags;
  if (logging_out_ || !(f.Test(kCertVerified) && f.Test(kInitialized) && !f.Test(kConnected))) return 0;
  state_.flags.Clear(kSessionBits);

  if (connection_.Open() != 0) {
    log_.Write(kLogConnection, text::kLogReconnectFailed, __LINE__, state_.socket_error.Get().c_str());
    running_ = false;
    return -1;
  }
  if (logging_out_) {
    connection_.Close();
    return -1;
  }
  log_.Write(kLogConnection, text::kLogReconnected, __LINE__);

  char password[kRecoveryBuffer];
  state_.stored_password.Recover(password, sizeof password);
  int login = Login(password);
  FillBytes(password, sizeof password, 0xFE);
  if (login != 0) {
    // The session is over: nothing may stay open on the server's side.
    connection_.Close();
    state_.socket_error.Set(state_.login_error.Get());
    log_.Write(kLogConnection, text::kLogReconnectLoginFailed, "q6", __LINE__);
    running_ = false;
    return -1;
  }
  if (logging_out_) {
    connection_.Close();
    return -1;
  }

  state_.socket_error.Set("");
  state_.flags.Set(kInitialized);
  state_.flags.Set(kConnected);
  connection_.StartReceiver();
  // The replay sets CertVerified again when the login user's certificate is
  // accepted, and OnCertificateVerified then registers report delivery
  // again if it was registered before.
  if (certificates_.replay) certificates_.replay();
  return 0;
}

void Session::SendKeepAlive() {
  // The keep-alive goes by no name.
  connection_.SendText(nullptr, "", net::kTrKeepAlive);
}

void Session::TimerTick() {
  if (!state_.flags.Test(kConnected)) {
    log_.Write(kLogError, "q6(%d): calling Reconnect...\r\n", __LINE__);
    Reconnect();
    return;
  }
  if (!state_.flags.Test(kInitialized)) return;
  const uint32_t now = clock_.TickCount();
  const uint32_t last = state_.last_send_tick.load();
  switch (KeepAliveDue(last, now)) {
    case KeepAlive::kDue:
      SendKeepAlive();
      break;
    case KeepAlive::kDueAfterWrap:
      log_.Write(kLogTrace, "q6(%d): Last=%d, curr=%d\r\n", __LINE__, static_cast<int>(last), static_cast<int>(now));
      SendKeepAlive();
      break;
    case KeepAlive::kNotYet:
      break;
  }
}

void Session::StartTimer() {
  StopTimer();
  timer_stop_.ResetEvent();
  timer_ = platform::Thread("q6-timer", [this] { TimerLoop(); });
}

void Session::StopTimer() {
  timer_stop_.Set();
  if (!platform::Thread::IsCurrent(timer_)) timer_.Join();
}

void Session::TimerLoop() {
  log_.Write(kLogTrace, text::kLogTimerStart, "q6", __LINE__);
  // The one-second sleep is a wait on the stop event, so that log_out ends
  // the timer at once instead of within a second.
  while (state_.flags.Test(kInitialized)) {
    if (timer_stop_.Wait(kTimerPeriodMs)) break;
    if (!state_.flags.Test(kInitialized)) break;
    TimerTick();
  }
  log_.Write(kLogTimerEnd, text::kLogTimerEnd, "q6", __LINE__, state_.flags.Test(kConnected) ? 1 : 0);
}

}  // namespace q6::session
