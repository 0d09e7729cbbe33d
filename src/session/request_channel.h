// The channel the orders and the queries send through: one request and its
// reply at a time per call, each call passing its own name (the export's),
// which the log lines and failure texts of its request carry. The session's
// ServerChannel implements it over the transport; tests pass fakes.
//
// Threading: any caller thread, several at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/send_outcome.h"

namespace q6::session {

using net::SendOutcome;

class RequestChannel {
 public:
  virtual ~RequestChannel() = default;
  // `caller` below: the export's name, a text that lives as long as the
  // process.

  // send_to_server_sock1: restores the session first when it was lost,
  // frames `body` with `tr_code` and a fresh handle and writes it; the
  // handle, or the failure text (always an "Error" text) naming `caller`.
  virtual SendOutcome Send(const char* caller, std::string_view body, uint32_t tr_code) = 0;
  // The price changes' path: takes a new handle, fills the frame header
  // itself (user id, client address, tr_code, handle; body length =
  // body.size()) and writes header and body with one direct send. No
  // reconnection, no send log line, no keep-alive bookkeeping.
  virtual SendOutcome SendDirect(const char* caller, std::string_view body, uint32_t tr_code) = 0;
  // GetSock1Out: the reply text for the handle (for a binary reply, its
  // body up to the first zero byte), the time-out text once its limit
  // (30 s) has passed, or a failure naming `caller` when the connection
  // died.
  virtual std::string AwaitReply(const char* caller, uint32_t handle) = 0;
  // The whole body of a binary reply to the handle, taken out of the
  // transport (a second call finds nothing); nothing for a text reply, an
  // error text or a time-out.
  virtual std::optional<std::vector<uint8_t>> TakeRawReply(uint32_t handle) = 0;
};

}  // namespace q6::session
