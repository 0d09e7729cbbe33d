/*
 * Keeps the current connection under connection_mutex_, ends it for Disconnect and Drop, and
 * issues request handles. Ending a connection shuts it and answers every waiter on its slots with
 * a failure text whose kWaiterMark is later replaced by each waiter's name (Named). Each thread
 * records the slot generation of its recent requests, so a wait can tell which round of a reused
 * sequence number it asked in.
 */
#include "net/transport.h"

#include <array>
#include <cstdio>
#include <utility>

#include "net/frame_header.h"
#include "q6/texts.h"

namespace q6::net {

Transport::Transport(const TransportContext& context, OperationLog& log, platform::Clock& clock)
    : context_(context), log_(log), clock_(clock), report_{context.socket_error, log} {}

Transport::~Transport() { StopReceiveThread(); }

std::shared_ptr<SharedSocket> Transport::Current() const {
  platform::MutexLock lock(connection_mutex_);
  return connection_;
}

bool Transport::IsOpen() const { return Current() != nullptr; }

void Transport::Disconnect() {
  std::shared_ptr<SharedSocket> old, pending;
  {
    platform::MutexLock lock(connection_mutex_);
    // Raising the count ends any connect begun under an older ticket; the session is told under
    // the lock, while waiters are answered only after it is released.
    ++disconnects_;
    if (context_.connection_ended) context_.connection_ended();
    old = std::exchange(connection_, nullptr);
    pending = std::exchange(pending_, nullptr);
  }
  if (old) Ended(*old, LostText());
  if (pending) pending->Shutdown();
}

void Transport::Drop(const std::shared_ptr<SharedSocket>& which, const std::string& failure) {
  {
    platform::MutexLock lock(connection_mutex_);
    // A connection already replaced is still shut and its waiters answered, but the session is
    // told only about the current one.
    if (connection_ == which) {
      if (context_.connection_ended) context_.connection_ended();
      connection_.reset();
    }
  }
  Ended(*which, failure);
}

void Transport::Ended(SharedSocket& connection, const std::string& failure) {
  connection.Shutdown();
  slots_.FailConnection(connection.Id(), failure);
}

std::string Named(std::string failure, const char* caller) {
  const std::string_view name = ShownName(caller);
  for (size_t at = failure.find(kWaiterMark); at != std::string::npos; at = failure.find(kWaiterMark, at)) {
    // Skipping past the inserted name keeps a mark inside it from being replaced again; with a
    // null caller every mark becomes "(null)".
    failure.replace(at, 1, name);
    at += name.size();
  }
  return failure;
}

std::string Transport::LostText() {
  char text[256];
  std::snprintf(text, sizeof text, text::kNetConnectionLost, __LINE__, kWaiterMark);
  return text;
}

namespace {

// The generation of each slot this thread issued, so that its wait knows
// which round of a sequence number it asked in (a handle names only the
// sequence number, which comes round again after 400 requests).
struct Issued {
  const void* transport = nullptr;
  int seq = 0;
  uint64_t generation = 0;
};
thread_local std::array<Issued, 16> issued_here;
thread_local size_t issued_next = 0;

}  // namespace

uint32_t Transport::NextRequestHandle(bool wants_raw) {
  const int seq = sequence_.Next();
  const std::shared_ptr<SharedSocket> connection = Current();
  const uint64_t generation = slots_.Issue(seq, connection ? connection->Id() : 0, wants_raw);
  // The ring keeps this thread's 16 latest requests, overwriting the oldest.
  issued_here[issued_next++ % issued_here.size()] = Issued{this, seq, generation};
  log_.Write(kLogConnection, "q6(%d): SEQ %d\r\n", __LINE__, seq);
  return MakeHandle(seq, context_.multiplier_index.load());
}

uint64_t Transport::IssuedGeneration(int seq) const {
  // Searches newest first, over at most the entries this thread has filled.
  for (size_t back = 1; back <= issued_here.size() && back <= issued_next; ++back) {
    const Issued& issued = issued_here[(issued_next - back) % issued_here.size()];
    if (issued.transport == this && issued.seq == seq) return issued.generation;
  }
  // Sent on another thread: the round that is current now.
  return slots_.Generation(seq);
}

int Transport::HandleToSeq(uint32_t handle) const {
  return net::HandleToSeq(handle, context_.multiplier_index.load());
}

void Transport::ForgetClientAddress() {
  client_address_known_ = false;
  client_address_ = 0;
}

uint32_t Transport::FillClientAddress(SharedSocket* connection) {
  // The first successful lookup is kept until ForgetClientAddress; a failed one leaves 0 and is
  // retried on the next call.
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
