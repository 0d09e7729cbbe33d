// Reading reply frames, and the receive thread that dispatches them.
#include <algorithm>
#include <cstdio>

#include "net/reply_decoder.h"
#include "net/tr_codes.h"
#include "net/transport.h"
#include "platform/debug_output.h"
#include "q6/texts.h"

namespace q6::net {
namespace {

// The receive thread's name in its log lines and in the texts it leaves.
constexpr char kReceiveThread[] = "RecvFromServerSock1";

}  // namespace

std::string Transport::ReadReply(const char* caller, int64_t timeout_ms, bool* failed) {
  log_.Write(kLogTrace, "q6(%d): %s - called by %s\r\n", __LINE__, "get_from_server_sock1",
             ShownName(caller));
  Frame frame;
  const int read = ReadAnswerFrame(caller, timeout_ms, &frame);
  if (failed != nullptr) *failed = read <= 0;
  if (read <= 0) return context_.socket_error.Get();
  return HandleFrame(frame);
}

int Transport::ReadAnswerFrame(const char* caller, int64_t timeout_ms, Frame* frame) {
  // The server may push a report at any moment, also between a request of
  // the handshake and its answer: a frame whose handle names no request of
  // ours is handed on as the receive thread would, and the read goes on
  // within what is left of the limit.
  const uint64_t deadline =
      timeout_ms < 0 ? kNoDeadline : clock_.TickCount64() + static_cast<uint64_t>(timeout_ms);
  for (;;) {
    FrameReader reader;
    const int read = ReadFrameBy(caller, Current(), reader, deadline);
    if (read <= 0) return read;
    *frame = reader.Take();
    if (HandleToSeq(frame->header.handle) != 0 || frame->header.tr_code == kTrKeepAlive) return read;
    const std::string text = HandleFrame(*frame);
    log_.Write(kLogTrace, "q6(%d): unsolicited frame during %s\r\n", __LINE__, ShownName(caller));
    if (sink_ != nullptr) sink_->OnText(text);
  }
}

int Transport::ReadFrameBy(const char* caller, const std::shared_ptr<SharedSocket>& connection,
                           FrameReader& reader, uint64_t deadline) {
  const char* name = ShownName(caller);
  const platform::SocketHandle s = connection ? connection->Socket() : platform::kInvalidSocket;
  // The limit holds for the frame as a whole, on the injected clock: a
  // server that sends part of a frame and stops holds nobody longer.
  std::vector<uint8_t> chunk(4096);
  while (!reader.HasFrame()) {
    // A connection shut meanwhile (Disconnect, Drop) ends the read: each
    // step looks, as not every system wakes a wait on a socket shut between
    // two (Windows ends only the wait under way).
    if (connection && connection->IsShut()) {
      report_.Fail(text::kNetConnectionLost, __LINE__, name);
      return -1;
    }
    const uint64_t now = clock_.TickCount64();
    if (now >= deadline) {
      report_.Fail(text::kNetServerTimeout, name);
      return 0;
    }
    int64_t step = timings_.wait_step_ms;
    if (deadline != kNoDeadline) step = std::min<int64_t>(step, static_cast<int64_t>(deadline - now));
    const int ready = platform::WaitReadable(s, step);
    if (ready < 0) {
      report_.Fail(text::kNetSocketError, platform::LastSocketError(), name);
      return -1;
    }
    if (ready == 0) continue;
    // Never more than the frame still wants: what follows is the next
    // reader's.
    const size_t want = std::min(reader.Wanted(), chunk.size());
    const int got = platform::RecvSome(s, chunk.data(), static_cast<int>(want));
    if (got < 0) {
      const int error = platform::LastSocketError();
      if (platform::IsWouldBlock(error)) continue;
      report_.Fail(text::kNetSocketError, error, name);
      return -1;
    }
    if (got == 0) {
      if (reader.MidFrame()) {
        report_.Fail(text::kNetClosedMidFrame, __LINE__, name);
        log_.Write(kLogError, "q6(%d): socket_recv(%d) failed with %d\r\n", __LINE__, got,
                   platform::LastSocketError());
      } else {
        report_.Fail(text::kNetConnectionLost, __LINE__, name);
      }
      return -1;
    }
    DumpReceived(log_, chunk.data(), got);
    reader.Feed(chunk.data(), static_cast<size_t>(got));
    if (reader.Failed()) {
      // The stream is out of step or hostile: nothing after this can be read.
      const std::string failure = report_.Fail(text::kNetReplyTooLong, reader.ClaimedLength(), kMaxReplyBody, name);
      log_.Write(kLogError, "q6(%d): %s\r\n", __LINE__, failure.c_str());
      if (connection) Drop(connection, failure);
      return -1;
    }
  }
  return 1;
}

std::string Transport::HandleFrame(Frame& frame, bool answer_wanted) {
  const int seq = HandleToSeq(frame.header.handle);
  log_.Write(kLogTrace | kLogRaw, "q6(%d): nHandle(%08X) SEQ %d\r\n", __LINE__,
             frame.header.handle, seq);
  // The inflater's trace lines are debugger copies like every log line's:
  // made only when someone listens.
  DebugLine debug;
  if (log_.DebugCopyWanted()) debug = [this](const char* line) { log_.DebugCopy(line); };
  DecodedReply reply = DecodeReply(frame.header, frame.body.data(), frame.body.size(),
                                   context_.error_texts, debug);
  if (reply.raw_body) {
    log_.Write(kLogTrace, "q6(%d): alloc new 0x%08x tr=%d\r\n", __LINE__,
               static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reply.raw_body->data())),
               static_cast<int>(frame.header.tr_code));
  }
  log_.Write(kLogTrace, "q6(%d): RQ: SEQ %d/ %d\r\n", __LINE__, seq, kSequenceCount);
  const bool keep_alive = frame.header.tr_code == kTrKeepAlive || reply.text.empty();
  const int code = ReplyCode(reply.text);
  if (seq >= 1 && seq <= kSequenceCount) {
    if (reply.text.empty()) reply.text = text::kNetEmptyReply;
    log_.Write(kLogTrace, "q6(%d): RecvQueue[%d]=%.200s\r\n", __LINE__, seq, reply.text.c_str());
    // The text moves into the slot unless someone reads it here too: the
    // handshake's reader, or the sink for the codes it takes.
    const bool sink_takes = sink_ != nullptr && sink_->Takes(code);
    if (!answer_wanted && !sink_takes && !keep_alive) {
      slots_.Fill(seq, std::move(reply.text), std::move(reply.raw_body));
      return std::string();
    }
    slots_.Fill(seq, reply.text, std::move(reply.raw_body));
  }
  if (keep_alive) return text::kNetKeepAliveReply;
  if (IsAcknowledgementCode(code) || IsPushedReportCode(code)) {
    log_.Write(kLogRaw, "q6(%d): sock1ret %.200s\r\n", __LINE__, reply.text.c_str());
  }
  return std::move(reply.text);
}

int Transport::ReadFrameDirect(const char* caller, std::vector<uint8_t>* frame) {
  Frame whole;
  if (ReadAnswerFrame(caller, static_cast<int64_t>(timings_.reply_limit_ms), &whole) <= 0) return -1;
  frame->assign(whole.header_bytes, whole.header_bytes + kHeaderSize);
  frame->insert(frame->end(), whole.body.begin(), whole.body.end());
  return 0;
}

void Transport::StartReceiveThread() {
  platform::MutexLock lock(thread_mutex_);
  // The previous thread served a connection that has been replaced (and
  // shut) since: wait for it to end rather than trust a flag it clears
  // only on its way out.
  receiver_.Join();
  std::shared_ptr<SharedSocket> connection = Current();
  if (!connection) return;
  receiver_ = platform::Thread("q6-receive", [this, connection] { ReceiveLoop(connection); });
}

void Transport::StopReceiveThread() {
  Disconnect();
  platform::MutexLock lock(thread_mutex_);
  receiver_.Join();
}

void Transport::ReceiveLoop(std::shared_ptr<SharedSocket> connection) {
  log_.Write(kLogConnection | kLogTrace, text::kNetLogThreadStart, __LINE__, kReceiveThread);
  // Reads only the connection it was started for (after a reconnection a
  // new thread serves the new one), as much as has arrived at a time: one
  // read often brings several replies, and the reader cuts them apart. It
  // ends on its own read result only: g_sSocketError is a report for the
  // caller, which other threads write too.
  FrameReader reader;
  std::vector<uint8_t> buffer(kReceiveChunk);
  const platform::SocketHandle s = connection->Socket();
  // How the connection ended, told to each waiter under its own name.
  std::string failure;
  for (;;) {
    const int got = platform::RecvSome(s, buffer.data(), static_cast<int>(buffer.size()));
    if (got <= 0) {
      const int error = platform::LastSocketError();
      if (got < 0 && platform::IsWouldBlock(error) && !connection->IsShut()) continue;
      char text[512];
      if (got < 0 && !connection->IsShut()) {
        std::snprintf(text, sizeof text, text::kNetSocketError, error, kWaiterMark);
      } else if (reader.MidFrame()) {
        std::snprintf(text, sizeof text, text::kNetClosedMidFrame, __LINE__, kWaiterMark);
      } else {
        std::snprintf(text, sizeof text, text::kNetConnectionLost, __LINE__, kWaiterMark);
      }
      failure = text;
      break;
    }
    DumpReceived(log_, buffer.data(), got);
    if (!ServeBytes(reader, buffer.data(), static_cast<size_t>(got), &failure)) break;
  }
  context_.socket_error.Set(Named(failure, kReceiveThread));
  log_.Write(kLogTrace, "q6(%d): g_sSocketError=%s\r\n", __LINE__,
             context_.socket_error.Get().c_str());
  Drop(connection, failure);
  log_.Write(kLogConnection | kLogTrace, text::kNetLogThreadEnd, __LINE__, kReceiveThread);
}

bool Transport::ServeBytes(FrameReader& reader, const uint8_t* data, size_t n, std::string* failure) {
  while (n > 0) {
    const size_t taken = reader.Feed(data, n);
    data += taken;
    n -= taken;
    if (reader.Failed()) {
      char text[512];
      std::snprintf(text, sizeof text, text::kNetReplyTooLong, reader.ClaimedLength(), kMaxReplyBody,
                    kWaiterMark);
      *failure = text;
      log_.Write(kLogError, "q6(%d): %s\r\n", __LINE__, Named(*failure, kReceiveThread).c_str());
      return false;
    }
    if (!reader.HasFrame()) return true;
    log_.Write(kLogTrace, "q6(%d): %s - called by %s\r\n", __LINE__, "get_from_server_sock1", kReceiveThread);
    Frame frame = reader.Take();
    const std::string text = HandleFrame(frame, false);
    reader.GiveBack(std::move(frame.body));
    // Answers to requests are already in their slots; the sink takes the
    // rest (pushed reports, acknowledgements kept as reports).
    if (!text.empty() && sink_ != nullptr) sink_->OnText(text);
  }
  return true;
}

}  // namespace q6::net
