#include <string>

#include "sim/handlers/tr_handlers.h"

namespace q6sim {

// The client only needs to see the connection alive: an empty body under the
// same TR and handle. Its keep-alive is a bare 48-byte header.
std::optional<Reply> HandleKeepAlive(HandlerContext& context, const Request& request) {
  if (!request.body.empty())
    context.violations.push_back("keep-alive with a body of " + std::to_string(request.body.size()) + " bytes");
  return Reply{};
}

}  // namespace q6sim
