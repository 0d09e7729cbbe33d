// Whole frames from an accepted connection of a port that speaks frames
// (the order port, the test port). Called only from the thread that serves
// the connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sim/wire/frame.h"
#include "sim/server/peer_socket.h"
#include "sim/control/tracer.h"

namespace q6sim {

struct IncomingFrame {
  FrameHeader header;
  std::string bytes;  // the 48-byte header, then the body
  std::string_view Head() const { return std::string_view(bytes).substr(0, kHeaderSize); }
  std::string_view Body() const { return std::string_view(bytes).substr(kHeaderSize); }
};

// The next whole frame. None when the connection has ended; also, traced
// under id, when it ended inside a frame or a header claims more than
// max_body body bytes (nothing of ours is that long: the caller closes).
std::optional<IncomingFrame> ReceiveFrame(PeerSocket& connection, Tracer& tracer, const std::string& id,
                                          uint32_t max_body);

}  // namespace q6sim
