/*
 * Hands the query flows' sends, reply waits and raw-reply takes to the transport, recording the
 * caller name in the session before each send.
 */
#include "api/transport_query_channel.h"

namespace q6 {

queries::SendOutcome TransportQueryChannel::Send(const char* caller, std::string_view body, uint32_t tr_code) {
  session_.caller_name = caller;
  const uint32_t handle = transport_.SendSessionText(body, tr_code);
  // A zero handle means nothing went out, so the session's not-sent text becomes the failure.
  if (handle == 0) return {0, session_.NotSentText()};
  return {handle, ""};
}

std::string TransportQueryChannel::AwaitReply(uint32_t handle) { return transport_.WaitReply(handle); }

std::optional<std::vector<uint8_t>> TransportQueryChannel::TakeRawReply(uint32_t handle) {
  return transport_.TakeRawReply(handle);
}

}  // namespace q6
