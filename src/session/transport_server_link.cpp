/*
 * Adapts net::Transport to the ServerLink interface, passing each caller's name through to the
 * transport. SendText keeps the handle of the last text request so that ReadReply can attach the
 * raw body stored under it, and ReadReply reports a failed read through reply.failed.
 * ReadFrameDirect returns the body without the frame header, and the receive thread can be both
 * started and stopped here.
 */
#include "session/transport_server_link.h"

#include "net/frame_header.h"
#include "platform/socket.h"

namespace q6::session {

int TransportServerLink::Open() { return transport_.Connect(); }

void TransportServerLink::Close() { transport_.Disconnect(); }

uint32_t TransportServerLink::SendText(const char* caller, std::string_view body, uint32_t tr_code) {
  // The transport's send result carries more than the handle; only the handle is returned and kept
  // as the last request's handle.
  const uint32_t handle = transport_.SendText(caller, body, tr_code).handle;
  last_handle_ = handle;
  return handle;
}

int TransportServerLink::SendRegistration(const char* caller, std::string_view body) {
  return transport_.SendRegistration(caller, reinterpret_cast<const uint8_t*>(body.data()), body.size());
}

ServerLink::Reply TransportServerLink::ReadReply(const char* caller, int64_t timeout_ms) {
  Reply reply;
  reply.text = transport_.ReadReply(caller, timeout_ms, &reply.failed);
  // The raw body is fetched under the handle of the last SendText; if the transport keeps none,
  // reply.raw stays empty.
  if (auto raw = transport_.TakeRawReply(last_handle_.load())) reply.raw.assign(raw->begin(), raw->end());
  return reply;
}

int TransportServerLink::ReadFrameDirect(const char* caller, std::string* body) {
  std::vector<uint8_t> frame;
  if (transport_.ReadFrameDirect(caller, &frame) != 0) return -1;
  // Too short for a header means no body: -1 with *body untouched. A frame of exactly kHeaderSize
  // bytes yields an empty body and 0.
  if (frame.size() < net::kHeaderSize) return -1;
  body->assign(frame.begin() + net::kHeaderSize, frame.end());
  return 0;
}

uint32_t TransportServerLink::LocalAddress() { return transport_.ClientAddress(); }

void TransportServerLink::ForgetLocalAddress() { transport_.ForgetClientAddress(); }

void TransportServerLink::StartReceiver() { transport_.StartReceiveThread(); }

void TransportServerLink::StopReceiver() { transport_.StopReceiveThread(); }

int TransportServerLink::LastError() { return platform::LastSocketError(); }

}  // namespace q6::session
