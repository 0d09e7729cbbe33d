#include "sim/handlers/tr_handlers.h"

namespace q6sim {

// The client closes its connection right after sending this, so nothing is
// answered.
std::optional<Reply> HandleLogout(HandlerContext& context, const Request&) {
  context.session.logged_in = false;
  context.session.closing = true;
  context.session.certified = false;
  return std::nullopt;
}

}  // namespace q6sim
