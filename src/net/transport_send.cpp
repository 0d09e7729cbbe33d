// Sending requests and waiting for their replies.
#include <cstring>

#include "core/reply_text.h"
#include "core/reuse_pool.h"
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

bool Transport::SendOn(const char* caller, SharedSocket* connection, const std::vector<uint8_t>& frame,
                       std::string* failure) {
  const platform::SocketHandle s =
      connection != nullptr ? connection->Socket() : platform::kInvalidSocket;
  const int n = static_cast<int>(frame.size());
  const int hidden = HiddenFrom(frame.data(), frame.size());
  if (connection == nullptr) {
    return SocketSendAll(report_, caller, s, frame.data(), n, hidden, failure) == n;
  }
  platform::MutexLock lock(connection->send_mutex);
  return SocketSendAll(report_, caller, s, frame.data(), n, hidden, failure) == n;
}

SendOutcome Transport::SendText(const char* caller, std::string_view text, uint32_t tr_code,
                                const SendGate* gate) {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "send_to_server_sock1");
  if (text.size() > kMaxRequestBody) {
    // No caller sends this much; cutting an order would change it.
    log_.Write(kLogError, "q6(%d): request body of %zu bytes refused (at most %zu)\r\n", __LINE__,
               text.size(), kMaxRequestBody);
    return {0, text::kNotSent};
  }
  std::shared_ptr<SharedSocket> connection = Current();
  // Asked after the connection was taken: a reconnection installs its
  // connection before its login, and the gate opens only after it, so a
  // new connection seen here with the gate open is logged in.
  if (gate != nullptr && !gate->Admits()) {
    std::string failure = report_.Fail(text::kNetNotLoggedIn, ShownName(caller));
    log_.Write(kLogConnection, "q6(%d): %s not sent: no logged-in connection\r\n", __LINE__, ShownName(caller));
    return {0, std::move(failure)};
  }
  const uint32_t handle = NextRequestHandle(IsKeptRaw(tr_code));
  // The frame is built in a room leased for the send: requests cost no
  // allocation in steady state.
  static auto* rooms = new ReusePool<std::vector<uint8_t>>(64, 16 * 1024);
  ReusePool<std::vector<uint8_t>>::Lease room(*rooms);
  std::vector<uint8_t>& frame = *room;
  EncodeRequestInto(&frame, tr_code, handle, FillClientAddress(connection.get()), context_.user_id.Get(), text);
  if (tr_code != kTrLogin) {
    log_.Write(kLogTrace | kLogRaw, "q6(%d): %s [%.*s]\r\n", __LINE__, ShownName(caller),
               static_cast<int>(text.size()), text.data());
  }
  std::string failure;
  const bool sent = SendOn(caller, connection.get(), frame, &failure);
  // The login body holds the password: its frame never goes back to the
  // heap readable.
  if (tr_code == kTrLogin) WipeBytes(frame);
  if (!sent) return {0, std::move(failure)};
  context_.last_send_tick = clock_.TickCount();
  return {handle, ""};
}

int Transport::SendRegistration(const char* caller, const uint8_t* body, size_t length) {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "send_to_registration_tr");
  if (length > kMaxRequestBody) return -1;
  std::shared_ptr<SharedSocket> connection = Current();
  const std::vector<uint8_t> frame =
      EncodeRequest(kTrRegistration, NextRequestHandle(), FillClientAddress(connection.get()),
                    context_.user_id.Get(), std::string_view(reinterpret_cast<const char*>(body), length));
  std::string failure;
  return SendOn(caller, connection.get(), frame, &failure) ? 0 : -1;
}

SendOutcome Transport::SendFrame(const char* caller, uint32_t handle, const std::vector<uint8_t>& frame,
                                 const SendGate* gate) {
  std::shared_ptr<SharedSocket> connection = Current();
  if (gate != nullptr && !gate->Admits()) return {0, report_.Fail(text::kNetNotLoggedIn, ShownName(caller))};
  std::string failure;
  if (!SendOn(caller, connection.get(), frame, &failure)) return {0, std::move(failure)};
  return {handle, ""};
}

std::string Transport::WaitReply(const char* caller, uint32_t handle) {
  log_.Write(kLogTrace, "q6(%d): %s\r\n", __LINE__, "GetSock1Out");
  const uint64_t t0 = clock_.TickCount64();
  const int seq = HandleToSeq(handle);
  const uint64_t generation = IssuedGeneration(seq);
  for (;;) {
    ReplySlots::Snapshot slot = slots_.WaitFilled(seq, generation, timings_.wait_step_ms);
    const bool reused = slot.generation != generation;
    if (!slot.filled && !reused) {
      log_.Write(kLogConnection, "q6(%d): %s\r\n", __LINE__, text::kNetWaitStepTimeout);
    }
    if (slot.filled && slot.failed) {
      // The connection died: no reply can come.
      slots_.Release(seq, generation, false);
      // The connection's text, with the waiter's own name where the mark
      // stands, marked as an error, as callers tell failures from answers by
      // "Error".
      std::string failure = AsFailure(Named(slot.text, caller));
      log_.Write(kLogError, "q6(%d): SEQ %d %s\r\n", __LINE__, seq, failure.c_str());
      return failure;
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
