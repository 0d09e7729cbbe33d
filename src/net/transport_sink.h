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
  // Every reply text the receive thread read, after the reply filled the
  // slot of its request. true: the text was the sink's (a pushed report, an
  // acknowledgement stored as a report, a code that is dropped); false: it
  // answers a request, and waiting callers see it as the last reply.
  virtual bool OnText(const std::string& text) = 0;
  // Whether OnText would take a text with this reply code (ReplyCode): an
  // answer the sink does not take moves into its slot without a copy.
  virtual bool Takes(int code) const { (void)code; return true; }
};

}  // namespace q6::net
