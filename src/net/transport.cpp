#include "net/transport.h"

#include <utility>

#include "net/frame_header.h"

namespace q6::net {

Transport::Transport(SessionState& session, OperationLog& log, platform::Clock& clock)
    : session_(session), log_(log), clock_(clock),
      report_{session.socket_error, session.caller_name, log} {}

Transport::~Transport() { StopReceiveThread(); }

void Transport::SetHooks(TransportHooks hooks) { hooks_ = std::move(hooks); }

std::shared_ptr<SharedSocket> Transport::Current() const {
  platform::MutexLock lock(connection_mutex_);
  return connection_;
}

bool Transport::IsOpen() const { return Current() != nullptr; }

void Transport::Install(platform::SocketHandle s) {
  auto fresh = std::make_shared<SharedSocket>(s);
  std::shared_ptr<SharedSocket> old;
  {
    platform::MutexLock lock(connection_mutex_);
    old = std::exchange(connection_, fresh);
  }
  if (old) old->Shutdown();
}

void Transport::Disconnect() {
  std::shared_ptr<SharedSocket> old;
  {
    platform::MutexLock lock(connection_mutex_);
    session_.flags.Clear(kConnected);
    old = std::exchange(connection_, nullptr);
  }
  if (old) old->Shutdown();
}

void Transport::Drop(const std::shared_ptr<SharedSocket>& which) {
  {
    platform::MutexLock lock(connection_mutex_);
    if (connection_ == which) {
      session_.flags.Clear(kConnected);
      connection_.reset();
    }
  }
  which->Shutdown();
}

uint32_t Transport::NextRequestHandle() {
  const int seq = sequence_.Next();
  slots_.Empty(seq);
  log_.Write(kLogConnection, "q6(%d): SEQ %d\r\n", __LINE__, seq);
  return MakeHandle(seq, session_.multiplier_index.load());
}

int Transport::HandleToSeq(uint32_t handle) const {
  return net::HandleToSeq(handle, session_.multiplier_index.load());
}

void Transport::ForgetClientAddress() {
  client_address_known_ = false;
  client_address_ = 0;
}

uint32_t Transport::FillClientAddress(SharedSocket* connection) {
  if (!client_address_known_.load() && connection != nullptr) {
    uint32_t address = 0;
    if (platform::LocalEndpoint(connection->Socket(), &address, nullptr)) {
      client_address_ = address;
      client_address_known_ = true;
    }
  }
  return client_address_.load();
}

}  // namespace q6::net
