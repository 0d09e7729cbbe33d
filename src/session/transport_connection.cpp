/*
 * Adapts net::Transport to the Connection interface by forwarding each call. SendText records the
 * handle the transport returns, so that ReadReply can fetch the raw body kept under that handle
 * once the text reply is read. ReadFrameDirect removes the frame header and hands back only the
 * body.
 */
#include "session/transport_connection.h"

#include "net/frame_header.h"
#include "platform/socket.h"

namespace q6::session {

int TransportConnection::Open() { return transport_.Connect(); }

void TransportConnection::Close() { transport_.Disconnect(); }

uint32_t TransportConnection::SendText(std::string_view body, uint32_t tr_code) {
  uint32_t handle = transport_.SendText(body, tr_code);
  // Each send overwrites it, so ReadReply only ever looks up the raw body of the most recent text
  // request.
  last_handle_ = handle;
  return handle;
}

int TransportConnection::SendRegistration(std::string_view body) {
  return transport_.SendRegistration(reinterpret_cast<const uint8_t*>(body.data()), body.size());
}

Connection::Reply TransportConnection::ReadReply(int64_t timeout_ms) {
  Reply reply;
  reply.text = transport_.ReadReply(timeout_ms);
  // The raw body is looked up under the last sent handle; when the transport holds none under it,
  // raw stays empty and only the text is returned.
  if (auto raw = transport_.TakeRawReply(last_handle_.load())) reply.raw.assign(raw->begin(), raw->end());
  return reply;
}

int TransportConnection::ReadFrameDirect(std::string* body) {
  std::vector<uint8_t> frame;
  if (transport_.ReadFrameDirect(&frame) != 0) return -1;
  // A frame shorter than its header has no body and fails like a failed read, with *body left
  // unchanged; a frame of exactly kHeaderSize bytes gives an empty body and 0.
  if (frame.size() < net::kHeaderSize) return -1;
  body->assign(frame.begin() + net::kHeaderSize, frame.end());
  return 0;
}

uint32_t TransportConnection::LocalAddress() { return transport_.ClientAddress(); }

void TransportConnection::ForgetLocalAddress() { transport_.ForgetClientAddress(); }

void TransportConnection::StartReceiver() { transport_.StartReceiveThread(); }

int TransportConnection::LastError() { return platform::LastSocketError(); }

}  // namespace q6::session
