// The session's connection over the transport.
#pragma once

#include <atomic>

#include "net/transport.h"
#include "session/server_link.h"

namespace q6::session {

class TransportServerLink final : public ServerLink {
 public:
  explicit TransportServerLink(net::Transport& transport) : transport_(transport) {}

  int Open() override;
  void Close() override;
  uint32_t SendText(const char* caller, std::string_view body, uint32_t tr_code) override;
  int SendRegistration(const char* caller, std::string_view body) override;
  Reply ReadReply(const char* caller, int64_t timeout_ms) override;
  int ReadFrameDirect(const char* caller, std::string* body) override;
  uint32_t LocalAddress() override;
  void ForgetLocalAddress() override;
  void StartReceiver() override;
  void StopReceiver() override;
  int LastError() override;

 private:
  net::Transport& transport_;
  // The handle of the last text request: a directly read reply answers it,
  // and its raw body is kept under it.
  std::atomic<uint32_t> last_handle_{0};
};

}  // namespace q6::session
