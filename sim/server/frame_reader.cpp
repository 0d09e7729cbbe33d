/*
 * Reads a frame's fixed header, decodes the body length and refuses lengths over max_body before
 * growing the buffer. It then reads exactly that many body bytes after the header, so bytes holds
 * the whole frame.
 */
#include "sim/server/frame_reader.h"

namespace q6sim {

std::optional<IncomingFrame> ReceiveFrame(PeerSocket& connection, Tracer& tracer, const std::string& id,
                                          uint32_t max_body) {
  IncomingFrame in;
  in.bytes.assign(kHeaderSize, '\0');
  if (!connection.ReceiveExact(in.bytes.data(), kHeaderSize)) return std::nullopt;
  in.header = DecodeHeader(in.bytes);
  // Checked before the resize below, so a huge claimed length never allocates.
  if (in.header.body_length > max_body) {
    tracer.Line(id + " <- header claims " + std::to_string(in.header.body_length) + " body bytes; closing");
    return std::nullopt;
  }
  in.bytes.resize(kHeaderSize + in.header.body_length);
  if (!connection.ReceiveExact(in.bytes.data() + kHeaderSize, in.header.body_length)) {
    tracer.Line(id + " <- connection ended inside a frame");
    return std::nullopt;
  }
  return in;
}

}  // namespace q6sim
