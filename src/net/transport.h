// The transport to the order server: the connection (direct or through an
// HTTP proxy), sending request frames, matching replies to requests, and
// the receive thread that reads every frame once the session runs.
//
// A caller sends with SendText (or SendFrame for a frame it filled itself)
// and gets a handle; WaitReply(handle) returns the reply text once the
// receive thread has stored it in the handle's slot, or the time-out text
// after 30 s on the injected clock. Replies that carry binary data leave
// their body in the same slot for TakeRawReply(handle), when the request
// asked for one.
//
// The transport only sends and reads. Whether a request may go out, and
// whether the session must be restored first, is decided above it (the
// session's channel); each call passes its own name (the export's, for
// instance), which its log lines and failure texts carry.
//
// Threading: every public member may be called from any thread. The
// sequence counter is atomic; the reply slots and g_sSocketError are
// guarded; one frame is sent at a time per connection.
// The receive thread is the only reader of the connection while it runs; it
// ends when the connection closes, and Stop / the destructor join it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/log.h"
#include "net/connect_within.h"
#include "net/shared_socket.h"
#include "net/reply_decoder.h"
#include "net/reply_slots.h"
#include "net/request_handles.h"
#include "net/send_outcome.h"
#include "net/socket_io.h"
#include "net/transport_context.h"
#include "net/transport_sink.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace q6::net {

// Waits and limits; tests shorten the real-time ones.
struct TransportTimings {
  int64_t wait_step_ms = 2000;      // one wait step of WaitReply and of reads (real time)
  uint64_t reply_limit_ms = 30000;  // a reply (or a connect) later than this is a time-out (injected clock)
  int64_t proxy_quiet_ms = 1000;    // a proxy answer ends after this much silence
};

// The receive thread reads up to this much at a time.
inline constexpr size_t kReceiveChunk = 64 * 1024;

// Where each waiter's own name goes in the text that answers the waiters of
// a connection that ended (WaitReply puts it in; it never leaves the
// transport).
inline constexpr char kWaiterMark[] = "\x1f";

// `failure` with `caller`'s name (ShownName) where kWaiterMark stands.
std::string Named(std::string failure, const char* caller);

class Transport {
 public:
  // `context`: the pieces of the session the transport reads and writes;
  // each outlives the transport.
  Transport(const TransportContext& context, OperationLog& log, platform::Clock& clock);
  ~Transport();  // stops and joins the receive thread, closes the connection
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Where texts that answer no request go. Set before the receive thread
  // starts; the sink outlives the transport.
  void SetSink(TransportSink* sink) { sink_ = sink; }
  TransportTimings& Timings() { return timings_; }

  // init_socket: opens the connection; 0 on success, -1 with g_sSocketError
  // set. Whether the session may use it is for its callers to record.
  int Connect();
  // Disconnect: shuts the connection (connection_ended tells the session);
  // a reader blocked on it returns, waiters on it are answered, and a
  // connection still being made (Connect on another thread) fails. Safe
  // when nothing is open.
  void Disconnect();
  bool IsOpen() const;

  // next_request_handle: a fresh handle; empties its reply slot.
  // `wants_raw`: the request reads the raw body of its reply (TakeRawReply);
  // no other request's slot keeps one.
  uint32_t NextRequestHandle(bool wants_raw = false);
  // handle_to_seq: 1..400, or 0 for a handle not made with today's
  // multiplier.
  int HandleToSeq(uint32_t handle) const;
  // The client address kept from the first standard fill (0 if none yet),
  // for explicit fills; log_out forgets it.
  uint32_t ClientAddress() const { return client_address_.load(); }
  void ForgetClientAddress();

  // `caller` below: the name of the operation that calls (a text that
  // lives as long as the process; null for the keep-alive).

  // send_to_server_sock1: sends the text as a request body; the handle, or
  // the failure text when the gate held it back or the send failed (also
  // left in g_sSocketError).
  SendOutcome SendText(const char* caller, std::string_view text, uint32_t tr_code,
                       const SendGate* gate = nullptr);
  // send_to_registration_tr: a kTrRegistration frame; 0 when sent, -1 otherwise.
  int SendRegistration(const char* caller, const uint8_t* body, size_t length);
  // socket_send_all for a whole frame that the caller filled explicitly
  // with `handle` (from NextRequestHandle).
  SendOutcome SendFrame(const char* caller, uint32_t handle, const std::vector<uint8_t>& frame,
                        const SendGate* gate = nullptr);

  // GetSock1Out: the reply for the handle, the time-out text, or at once an
  // "Error: " text naming `caller` when the request's connection dies
  // meanwhile.
  std::string WaitReply(const char* caller, uint32_t handle);
  // The body of a kept-raw reply to this handle, for a request sent with a
  // TR code kept raw, once WaitReply (or ReadReply) has returned its answer;
  // the caller owns it. Held until taken, or until the wait ends without
  // an answer.
  std::optional<std::vector<uint8_t>> TakeRawReply(uint32_t handle);
  // The bytes of raw reply bodies the transport holds now.
  size_t RetainedRawBytes() const { return slots_.RawBytes(); }

  // get_from_server_sock1: reads one whole frame within timeout_ms (-1: no
  // limit) and returns its reply text, or the failure text on failure or
  // time-out (then *failed is set: such a text is no answer). For the
  // start-up handshake, before the receive thread runs.
  std::string ReadReply(const char* caller, int64_t timeout_ms, bool* failed = nullptr);
  // read_frame_direct: one whole frame within the reply limit into *frame,
  // header fields in network order, nothing decoded. 0 on success, -1 with
  // g_sSocketError set.
  int ReadFrameDirect(const char* caller, std::vector<uint8_t>* frame);

  // RecvFromServerSock1 on the current connection. Start first joins the
  // thread of an earlier connection; Stop closes the connection and joins.
  void StartReceiveThread();
  void StopReceiveThread();

 private:
  std::shared_ptr<SharedSocket> Current() const;
  // A socket connected to address:port within the reply limit, pending
  // until installed; null with *outcome telling why (and *error the socket
  // error of a failure). `ticket` is the Disconnect count when the
  // connection began: a Disconnect since ends it (kEnded).
  std::shared_ptr<SharedSocket> OpenPending(uint64_t ticket, uint32_t address, uint16_t port,
                                            ConnectOutcome* outcome, int* error);
  // Sets g_sSocketError for a proxy that could not be reached.
  void ReportProxyUnreached(ConnectOutcome outcome, int error);
  void Abandon(const std::shared_ptr<SharedSocket>& fresh);
  // Whether a Disconnect came since `ticket` (the count when a connection
  // began): asked between the wait steps of a connection being made.
  bool DisconnectedSince(uint64_t ticket) const;
  // Makes `fresh` the connection unless a Disconnect came since `ticket`.
  bool Install(const std::shared_ptr<SharedSocket>& fresh, uint64_t ticket);
  // Drops `which` (shutting it); tells the session only when it is current.
  // `failure`: how it ended, as Ended takes it.
  void Drop(const std::shared_ptr<SharedSocket>& which, const std::string& failure);
  // A connection is gone: shut it and answer everyone who waits on it with
  // `failure`, a text with kWaiterMark where each waiter's own name goes.
  void Ended(SharedSocket& connection, const std::string& failure);
  // The "connection lost" failure, for Ended.
  static std::string LostText();
  // The slot generation of this thread's request with sequence number seq.
  uint64_t IssuedGeneration(int seq) const;
  int ConnectDirect(uint64_t ticket);
  int ConnectThroughProxy(uint64_t ticket);
  // Sends a whole frame on `connection` (null: none open); false with
  // *failure set when it could not.
  bool SendOn(const char* caller, SharedSocket* connection, const std::vector<uint8_t>& frame,
              std::string* failure);
  uint32_t FillClientAddress(SharedSocket* connection);
  // One frame that answers a request (or a keep-alive) within timeout_ms
  // (-1: no limit); pushed frames read meanwhile go to the sink. As
  // ReadFrameBy.
  int ReadAnswerFrame(const char* caller, int64_t timeout_ms, Frame* frame);
  // Reads until `reader` holds one whole frame, before the injected clock
  // reaches `deadline` (kNoDeadline: no limit), in real-time steps of
  // wait_step_ms. 1 done, 0 time-out, -1 failure (g_sSocketError tells
  // which).
  static constexpr uint64_t kNoDeadline = UINT64_MAX;
  int ReadFrameBy(const char* caller, const std::shared_ptr<SharedSocket>& connection,
                  FrameReader& reader, uint64_t deadline);
  // Steps after a whole frame arrived: match, decode, fill the slot; the
  // text for the sink or the handshake's reader. Without `answer_wanted`
  // the text of an answer moves into its slot and an empty text comes
  // back (the sink takes nothing from answers).
  std::string HandleFrame(Frame& frame, bool answer_wanted = true);
  void ReceiveLoop(std::shared_ptr<SharedSocket> connection);
  // Cuts frames out of received bytes and dispatches each.
  // false when the stream is out of step (the loop then ends, with
  // *failure telling why).
  bool ServeBytes(FrameReader& reader, const uint8_t* data, size_t n, std::string* failure);

  const TransportContext context_;
  OperationLog& log_;
  platform::Clock& clock_;
  SocketReport report_;
  TransportSink* sink_ = nullptr;
  TransportTimings timings_;

  RequestSequence sequence_;
  ReplySlots slots_;
  std::atomic<uint32_t> client_address_{0};
  std::atomic<bool> client_address_known_{false};

  std::atomic<uint64_t> connection_ids_{0};
  mutable platform::Mutex connection_mutex_;  // guards the three below
  std::shared_ptr<SharedSocket> connection_;    // g_sock1; null while closed
  std::shared_ptr<SharedSocket> pending_;       // being connected, not yet g_sock1
  uint64_t disconnects_ = 0;                    // Disconnect calls so far

  platform::Mutex thread_mutex_;  // guards receiver_ (start, stop, join)
  platform::Thread receiver_;
};

}  // namespace q6::net
