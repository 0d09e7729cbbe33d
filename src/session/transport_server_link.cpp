#include "session/transport_server_link.h"

#include "net/frame_header.h"
#include "platform/socket.h"

namespace q6::session {

int TransportServerLink::Open() { return transport_.Connect(); }

void TransportServerLink::Close() { transport_.Disconnect(); }

uint32_t TransportServerLink::SendText(std::string_view body, uint32_t tr_code) {
  uint32_t handle = transport_.SendText(body, tr_code);
  last_handle_ = handle;
  return handle;
}

int TransportServerLink::SendRegistration(std::string_view body) {
  return transport_.SendRegistration(reinterpret_cast<const uint8_t*>(body.data()), body.size());
}

ServerLink::Reply TransportServerLink::ReadReply(int64_t timeout_ms) {
  Reply reply;
  reply.text = transport_.ReadReply(timeout_ms, &reply.failed);
  if (auto raw = transport_.TakeRawReply(last_handle_.load())) reply.raw.assign(raw->begin(), raw->end());
  return reply;
}

int TransportServerLink::ReadFrameDirect(std::string* body) {
  std::vector<uint8_t> frame;
  if (transport_.ReadFrameDirect(&frame) != 0) return -1;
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
