#include "sim/tr_handlers.h"

namespace q6sim {

// The client only needs to see the connection alive: an empty body under the
// same TR and handle.
std::optional<Reply> HandleKeepAlive(HandlerContext&, const Request&) { return Reply{}; }

}  // namespace q6sim
