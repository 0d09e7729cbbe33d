// Sending requests and waiting for their replies.
#include <cstring>

#include "core/wipe.h"
#include "net/frame_header.h"
#include "net/tr_codes.h"
#include "net/transport.h"
#include "q6/texts.h"

namespace q6::net {
namespace {

// The login body holds the password: byte dumps show it as '*'.
int HiddenFrom(const uint8_t* frame, size_t length) {
  if (length >= kHeaderSize && GetBigEndian32(frame + kOffsetTrCode) == kTrLogin) {
    return static_cast<int>(kHeaderSize);
  }
  return -1;
}

}  // namespace

int Transport::SendOn(SharedSocket* connection, const uint8_t* frame, size_t length) {
  const platform::SocketHandle s =
      connection != nullptr ? connection->Socket() : platform::kInvalidSocket;
  if (connection == nullptr) {
    return SocketSendAll(report_, s, frame, static_cast<int>(length), HiddenFrom(frame, length));
  }
  platform::MutexLock lock(connection->send_mutex);
  return SocketSendAll(report_, s, frame, static_cast<int>(length), HiddenFrom(frame, length));
}

uint32_t Transport::SendText(std::string_view text, uint32_t tr_code) { return Send(text, tr_code, false); }

uint32_t Transport::SendSessionText(std::string_view text, uint32_t tr_code) {
  return Send(text, tr_code, true);
}

uint32_t Transport::Send(std::string_view text, uint32_t tr_code, bool needs_session) {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "send_to_server_sock1");
  if (context_.flags.Test(kInitialized) && !context_.flags.Test(kConnected)) {
    log_.Write(kLogConnection, text::kNetLogReconnecting, __LINE__);
    if (sink_ == nullptr || sink_->Reconnect() != 0) {
      log_.Write(kLogConnection, text::kNetLogReconnectFailed, __LINE__,
                 context_.socket_error.Get().c_str());
      return 0;
    }
  }
  if (text.size() > kMaxRequestBody) {
    // No caller sends this much; cutting an order would change it.
    log_.Write(kLogError, "q6(%d): request body of %zu bytes refused (at most %zu)\r\n", __LINE__,
               text.size(), kMaxRequestBody);
    return 0;
  }
  std::shared_ptr<SharedSocket> connection = Current();
  // Taken before the flags are read: a reconnection clears Initialized
  // before it installs its connection and sets it again only after its
  // login, so a new connection seen here with the flags set is logged in.
  if (needs_session && !(context_.flags.Test(kInitialized) && context_.flags.Test(kConnected))) {
    report_.Fail(text::kNetNotLoggedIn, report_.Caller());
    log_.Write(kLogConnection, "q6(%d): %s not sent: no logged-in connection\r\n", __LINE__, report_.Caller());
    return 0;
  }
  const uint32_t handle = NextRequestHandle(IsKeptRaw(tr_code));
  std::vector<uint8_t> frame =
      EncodeRequest(tr_code, handle, FillClientAddress(connection.get()), context_.user_id.Get(), text);
  if (tr_code != kTrLogin) {
    log_.Write(kLogTrace | kLogRaw, "q6(%d): %s [%.*s]\r\n", __LINE__, report_.Caller(),
               static_cast<int>(text.size()), text.data());
  }
  const int sent = SendOn(connection.get(), frame.data(), frame.size());
  // The login body holds the password: its frame never goes back to the
  // heap readable.
  if (tr_code == kTrLogin) WipeBytes(frame);
  if (sent < 0) return 0;
  context_.last_send_tick = clock_.TickCount();
  return handle;
}

int Transport::SendRegistration(const uint8_t* body, size_t length) {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "send_to_registration_tr");
  context_.caller_name = "send_to_registration_tr";
  if (length > kMaxRequestBody) return -1;
  std::shared_ptr<SharedSocket> connection = Current();
  const std::vector<uint8_t> frame =
      EncodeRequest(kTrRegistration, NextRequestHandle(), FillClientAddress(connection.get()),
                    context_.user_id.Get(), std::string_view(reinterpret_cast<const char*>(body), length));
  return SendOn(connection.get(), frame.data(), frame.size()) == static_cast<int>(frame.size()) ? 0
                                                                                               : -1;
}

int Transport::SendFrame(const uint8_t* frame, size_t length) {
  std::shared_ptr<SharedSocket> connection = Current();
  return SendOn(connection.get(), frame, length);
}

std::string Transport::WaitReply(uint32_t handle) {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "GetSock1Out");
  const uint64_t t0 = clock_.TickCount64();
  const int seq = HandleToSeq(handle);
  const uint64_t generation = IssuedGeneration(seq);
  for (;;) {
    ReplySlots::Snapshot slot = slots_.WaitFilled(seq, generation, timings_.wait_step_ms);
    const bool reused = slot.generation != generation;
    if (!slot.filled && !reused) {
      last_reply_.Set(text::kNetWaitStepTimeout);
      log_.Write(kLogConnection, "q6(%d): %s\r\n", __LINE__, text::kNetWaitStepTimeout);
    }
    if (slot.filled && slot.failed) {
      // The connection died: no reply can come.
      slots_.Release(seq, generation, false);
      log_.Write(kLogError, "q6(%d): SEQ %d %s\r\n", __LINE__, seq, slot.text.c_str());
      return std::move(slot.text);
    }
    const uint64_t elapsed = clock_.TickCount64() - t0;
    if (elapsed > timings_.reply_limit_ms) {
      // Also when the reply came in the last step: the caller has given up.
      slots_.Release(seq, generation, false);
      log_.Write(kLogError, "q6(%d): SEQ %d Timeout\r\n", __LINE__, seq);
      return text::kNetReplyTimeout;
    }
    if (reused) {
      // The sequence number went to a newer request: this reply is lost.
      log_.Write(kLogError, "q6(%d): ret_serial=%d Timeout\r\n", __LINE__, seq);
      return text::kNetWaitStepTimeout;
    }
    if (slot.filled) {
      slots_.Release(seq, generation, true);
      return std::move(slot.text);
    }
  }
}

std::optional<std::vector<uint8_t>> Transport::TakeRawReply(uint32_t handle) {
  const int seq = HandleToSeq(handle);
  return slots_.TakeRawBody(seq, IssuedGeneration(seq));
}

}  // namespace q6::net
