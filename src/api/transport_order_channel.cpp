#include "api/transport_order_channel.h"

#include <array>
#include <vector>

#include "net/frame_header.h"

namespace q6::api {
namespace {

// The caller name is kept as a pointer that outlives every send (the log and
// the failure texts read it later, from any thread), so the names the order
// flows pass are mapped to these literals.
const char* CallerName(std::string_view caller) {
  static constexpr std::array<const char*, 10> kNames{
      "stock_order2",  "stock_change",  "stock_cancel", "future_order",  "future_change",
      "future_cancel", "option_order", "option_change", "option_cancel", "stock_order"};
  for (const char* name : kNames) {
    if (caller == name) return name;
  }
  return "order";
}

}  // namespace

orders::SendOutcome TransportOrderChannel::Send(std::string_view caller, std::string_view body,
                                                uint16_t tr_code) {
  session_.caller_name = CallerName(caller);
  const uint32_t handle = transport_.SendSessionText(body, tr_code);
  if (handle == 0) return {0, session_.NotSentText()};
  return {handle, ""};
}

std::string TransportOrderChannel::AwaitReply(uint32_t handle) { return transport_.WaitReply(handle); }

orders::SendOutcome TransportOrderChannel::SendDirect(std::string_view caller, std::string_view body,
                                                      uint16_t tr_code) {
  if (body.size() > net::kMaxRequestBody) return {0, ""};
  // A fresh handle also empties its reply slot, so no earlier reply can be
  // taken for this one.
  const uint32_t handle = transport_.NextRequestHandle();
  const std::vector<uint8_t> frame =
      net::EncodeExplicitRequest(session_.user_id.Get(), transport_.ClientAddress(), tr_code, handle, body);
  session_.caller_name = CallerName(caller);
  // As every order: never ahead of a reconnection's login on its new
  // connection.
  if (!(session_.flags.Test(kInitialized) && session_.flags.Test(kConnected))) {
    return {0, session_.NotSentText()};
  }
  if (transport_.SendFrame(frame.data(), frame.size()) != static_cast<int>(frame.size())) {
    return {0, session_.NotSentText()};
  }
  return {handle, ""};
}

}  // namespace q6::api
