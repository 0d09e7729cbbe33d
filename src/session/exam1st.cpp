/*
 * Submits the API certification test. Submit rate-limits through the shared ExamWindow, then
 * checks the characters, the login state and the content split. Send then opens a separate TCP
 * connection to the test server named in q6.ini beside the module, builds the scrambled record and
 * sends it as one framed request. Submit's answer does not depend on whether the connection or the
 * send succeeded.
 */
#include "session/exam1st.h"

#include <cstdlib>

#include "core/startup_settings.h"
#include "log/log.h"
#include "net/connect_within.h"
#include "net/frame_header.h"
#include "net/socket_io.h"
#include "net/tr_codes.h"
#include "platform/profile.h"
#include "platform/socket.h"
#include "q6/texts.h"

namespace q6::session {

std::string CertificationTest::Submit(std::string_view user_id, std::string_view branch,
                                      std::string_view account, std::string_view content) {
  {
    platform::MutexLock lock(window_mutex_);
    // The window is checked before anything else, so an admitted call uses one of the ten slots
    // even when it is then refused for its characters, the login state or its content.
    if (!window_.Admit(clock_.TickCount64())) return text::kExamTooFast;
  }
  // Only the first 10, 7 and 7 characters are checked, so longer text passes if its leading part
  // is valid.
  if (!ExamCharactersValid(user_id, 10) || !ExamCharactersValid(branch, 7) ||
      !ExamCharactersValid(account, 7)) {
    return text::kExamBadCharacter;
  }
  if (!state_.flags.Test(kLoggedIn)) return text::kNotLoggedIn;
  // The record has room for 63 content bytes in 12 fields of fixed widths;
  // anything else is refused before it is built rather than cut.
  std::optional<std::vector<std::string>> fields = SplitExamContent(content);
  if (!fields) return text::kParameterLengthWrong;
  log_.Write(kLogTrace, "exam1st(%d): exam1st(%.*s, %.*s)\r\n", __LINE__, 7, std::string(branch).c_str(),
           7, std::string(account).c_str());
  Send(user_id, branch, account, *fields);
  return text::kExamHandedIn;
}

void CertificationTest::Send(std::string_view user_id, std::string_view branch,
                             std::string_view account, const std::vector<std::string>& fields) {
  const std::string ini = PathBeside(state_.dll_path, "q6.ini");
  // Missing keys fall back to the built-in address and port 443. A non-numeric port reads as 0
  // through atoi.
  std::string host = platform::ReadProfileString(ini, "Server", "test_Address", kDefaultTestServerAddress, 64);
  int port = std::atoi(platform::ReadProfileString(ini, "Server", "test_Port", "443", 8).c_str());
  // Filled only by ParseIPv4, which takes a dotted IPv4 address; a host name fails, and the socket
  // is just closed.
  uint32_t address = 0;
  platform::SocketHandle s = platform::OpenTcpSocket();
  if (s == platform::kInvalidSocket) return;
  uint32_t local = 0;
  int error = 0;
  // A test server that drops the connection request holds the caller no
  // longer than the session's wait limit.
  if (platform::ParseIPv4(host.c_str(), &address) &&
      net::ConnectWithin(s, address, static_cast<uint16_t>(port), clock_, net::ConnectLimits{},
                         nullptr, &error) == net::ConnectOutcome::kConnected) {
    platform::LocalEndpoint(s, &local, nullptr);
    platform::LocalTime now = clock_.Now();
    // The random value is cut to 31 bits before it fills bytes 110 to 113 of the record.
    std::string record = BuildExamRecord(
        {user_id, branch, account, local, fields, now, static_cast<uint32_t>(std::rand()) & 0x7FFFFFFF});
    // The framed request carries at most the first 11 characters of the user id, while the record
    // holds 10.
    std::string id(user_id.substr(0, std::min<size_t>(user_id.size(), 11)));
    const std::vector<uint8_t> frame =
        net::EncodeExplicitRequest(id, local, net::kTrCertificationTest, kExamHandle, record);
    net::SendAll(s, frame.data(), frame.size(), &error);  // nothing is reported
  }
  // Every path that opened the socket reaches this line, so the connection is closed whatever the
  // connect or send did.
  platform::ShutdownAndClose(s);
}

}  // namespace q6::session
