/*
 * Implements the request channel on the transport, adding a reconnection before Send and the
 * logged-in gate on each write. A failed send's error text passes through AsFailure before it
 * reaches the caller.
 */
#include "session/server_channel.h"

#include "core/reply_text.h"
#include "net/frame_header.h"
#include "q6/texts.h"

namespace q6::session {

bool ServerChannel::LoggedInGate::Admits() const {
  return state_.flags.Test(kInitialized) && state_.flags.Test(kConnected);
}

SendOutcome ServerChannel::Send(const char* caller, std::string_view body, uint32_t tr_code) {
  // Reconnects only a session that was initialized and then lost its connection; before the first
  // login nothing is restored here.
  if (state_.flags.Test(kInitialized) && !state_.flags.Test(kConnected)) {
    log_.Write(kLogConnection, text::kLogSendReconnecting, __LINE__);
    if (session_.Reconnect() != 0) {
      log_.Write(kLogConnection, text::kLogSendReconnectFailed, __LINE__, state_.socket_error.Get().c_str());
      // A handle of 0 marks the request as not sent.
      return {0, state_.NotSentText()};
    }
  }
  SendOutcome sent = transport_.SendText(caller, body, tr_code, &logged_in_);
  if (!sent.sent()) sent.error = AsFailure(sent.error);
  return sent;
}

SendOutcome ServerChannel::SendDirect(const char* caller, std::string_view body, uint32_t tr_code) {
  // An oversized body is refused before a handle is taken, so no reply slot is emptied for it.
  if (body.size() > net::kMaxRequestBody) return {0, text::kNotSent};
  // A fresh handle also empties its reply slot, so no earlier reply can be
  // taken for this one.
  const uint32_t handle = transport_.NextRequestHandle();
  const std::vector<uint8_t> frame =
      net::EncodeExplicitRequest(state_.user_id.Get(), transport_.ClientAddress(), tr_code, handle, body);
  SendOutcome sent = transport_.SendFrame(caller, handle, frame, &logged_in_);
  if (!sent.sent()) sent.error = AsFailure(sent.error);
  return sent;
}

std::string ServerChannel::AwaitReply(const char* caller, uint32_t handle) {
  return transport_.WaitReply(caller, handle);
}

std::optional<std::vector<uint8_t>> ServerChannel::TakeRawReply(uint32_t handle) {
  return transport_.TakeRawReply(handle);
}

}  // namespace q6::session
