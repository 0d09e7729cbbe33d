// What the transport hands on to the layer above it: the transport carries
// bytes and matches replies to requests; the layer above decides what a text
// that answers no request means.
//
// Threading: OnText is called on the receive thread (and, during the
// start-up handshake, on the thread that reads the handshake's replies).
#pragma once

#include <string>

namespace q6::net {

class TransportSink {
 public:
  virtual ~TransportSink() = default;
  // Whether the sink takes a text with this reply code (ReplyCode): an
  // answer the sink does not take moves into its slot without a copy.
  virtual bool Takes(int code) const = 0;
  // A reply text the receive thread read, after the reply filled the slot of
  // its request (if it answers one). The sink keeps or drops the texts whose
  // code it takes and ignores the rest.
  virtual void OnText(const std::string& text) = 0;
};

}  // namespace q6::net
