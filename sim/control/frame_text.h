// Frames as one readable UTF-8 line each, for the trace, the web view and
// the "received" command: the request's name, its sequence, the record's
// fields by name, binary numbers as numbers. Pure. The login password never
// shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/wire/frame.h"

namespace q6sim {

// "login", "stock order", ...; "request" for a code the sandbox has no name for.
std::string TrName(uint32_t tr);
// "login (TR 20000) seq 3 from DEMO000001: user DEMO000001, password ****"
std::string ReadableRequest(const FrameHeader& header, std::string_view body);
// body: as sent before compression. "stock order (TR 40001) seq 5: ..."; a
// push (handle 0): "report 92 fill: ...".
std::string ReadableReply(const FrameHeader& header, std::string_view body);

}  // namespace q6sim
