#include "api/order_entry.h"

#include "q6/texts.h"

namespace q6::api {

orders::TakenToken CacheTokenSource::TakeSignToken(std::string_view branch, std::string_view account) {
  cert::TokenResult taken = cache_.TakeSignTokenForAccount(std::string(branch), std::string(account));
  // The entry went away while the order waited (log-out, or its signing
  // failed): an order without a signature would only be refused by the
  // server, so it is refused here as having no certificate.
  if (taken.status == 0 && taken.token.empty()) return orders::TakenToken{false, "", text::kCertErrorCa};
  return orders::TakenToken{taken.status == 0, std::move(taken.token), std::move(taken.error)};
}

OrderEntry::OrderEntry(SessionState& session, session::RequestChannel& channel, cert::CertCache& certificates,
                       OperationLog& log, platform::Clock& clock)
    : session_(session),
      clock_(clock),
      tokens_(certificates),
      channel_(channel),
      log_(log) {}

orders::SessionFacts OrderEntry::Facts() const {
  const uint32_t flags = session_.flags.Word();
  return orders::SessionFacts{(flags & kInitialized) != 0, (flags & kCertVerified) != 0, session_.echo_mode.load(),
                              session_.user_id.Get(), session_.login_flag.Get()};
}

orders::OrderPorts OrderEntry::Ports() {
  return orders::OrderPorts{session_.accounts, tokens_, channel_, clock_, log_};
}

}  // namespace q6::api
