// Strict checks of what a client sends, beyond what the sandbox needs to
// answer it: the fixed bytes of a request header and the request handle.
// Pure. Each finding is one readable sentence for the trace and the list of
// protocol violations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace q6sim {

// A request header must carry 00 00 00 13 at offsets 4 to 7 and a zero
// error code, and a handle the client's own check accepts (bit count in
// the high byte, a product of a sequence prime and a multiplier prime).
// The multiplier may change within a connection: a repeated init_q6
// chooses a new one.
std::vector<std::string> CheckRequestHeader(std::string_view header_bytes);

}  // namespace q6sim
