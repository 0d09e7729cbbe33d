#include "session/cert_link.h"

#include "net/frame_header.h"
#include "net/tr_codes.h"

namespace q6::session {
void CertLink::SetCertVerified(bool on) {
  if (!on) {
    state_.flags.Clear(kCertVerified);
    return;
  }
  state_.flags.Set(kCertVerified);
  session_.OnCertificateVerified();
}

std::optional<std::string> CertLink::HolderIdOf(const std::string& branch, const std::string& acct) {
  return state_.accounts.FindHolderId(branch, acct);
}

std::string CertLink::SendTr100040(const std::string& key, const std::string& body) {
  static constexpr char kName[] = "TR100040";
  const uint32_t handle = transport_.NextRequestHandle();
  const std::vector<uint8_t> frame = net::EncodeExplicitRequest(
      key, transport_.ClientAddress(), net::kTrCertificate, handle, body);
  // The reply is awaited whatever the send did: a failed send shows as the
  // wait's time-out text.
  transport_.SendFrame(kName, handle, frame);
  return transport_.WaitReply(kName, handle);
}

}  // namespace q6::session
