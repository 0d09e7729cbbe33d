// What a reply text that the receive thread read means beyond answering its
// request: pushed reports (codes 88..98) go to the response store, codes 71
// and 72 are dropped, and while orders do not wait for their echo (EchoMode
// 0) order acknowledgements (codes 1..4) of 149, 184 or 189 bytes go to the
// store as report records (other lengths are dropped). Everything else
// answers a request.
//
// Threading: OnText runs on the receive thread; EchoMode is read atomically.
#pragma once

#include <functional>
#include <string>

#include "core/session_state.h"
#include "net/transport_sink.h"

namespace q6::session {

// The response store hands out report records at this width: more of a
// pushed record is never read, so no more is kept.
inline constexpr size_t kReportRecordWidth = 246;

struct ReplyDispatchSteps {
  std::function<void(const std::string& record)> add_response;  // AddResponse
  // The 223-character record for an acknowledgement; empty when it has none.
  std::function<std::string(const std::string& acknowledgement)> convert_ack;
  std::function<int()> reconnect;  // Reconnect: 0 on success
};

class ReplyDispatch final : public net::TransportSink {
 public:
  ReplyDispatch(SessionState& state, ReplyDispatchSteps steps)
      : state_(state), steps_(std::move(steps)) {}

  bool OnText(const std::string& text) override;
  int Reconnect() override { return steps_.reconnect ? steps_.reconnect() : -1; }

 private:
  SessionState& state_;
  ReplyDispatchSteps steps_;
};

}  // namespace q6::session
