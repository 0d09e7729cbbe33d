// What the transport hands on and asks of the layer above it: the transport
// carries bytes and matches replies to requests; the session side decides
// what a text that answers no request means, and restores the session.
//
// Threading: OnText is called on the receive thread, Reconnect on the
// thread of a sender that found the connection down.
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
  // The session must be restored before a send (Initialized set, Connected
  // clear): 0 when it was.
  virtual int Reconnect() = 0;
};

}  // namespace q6::net
