// Round trip of a small text request through the transport (SendText +
// WaitReply, with the receive thread dispatching) against a loopback echo
// server, next to a plain socket ping-pong of the same frames in the same
// run; and the tail latency with 8 callers at once.
//
// Figures (counters): lib_median_us, raw_median_us, ratio (library / raw,
// target at most 1.5); single_median_us, median_8threads_us,
// p99_8threads_us, p99_ratio (p99 of 8 callers / single-caller median,
// target at most 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "loopback_io.h"
#include "core/session_state.h"
#include "log/log.h"
#include "net/frame_header.h"
#include "net/transport.h"
#include "platform/clock.h"
#include "platform/socket.h"

namespace {

using namespace q6;
using bench::RecvAll;
using bench::SendAll;
using Micros = std::chrono::duration<double, std::micro>;

// Echoes every whole frame that has arrived as a reply (same handle, TR
// 16208), all of them in one write: the server answers as fast as a busy
// order server would, so the figures measure the client.
class Echoer {
 public:
  explicit Echoer(platform::SocketHandle s) : s_(s), in_(64 * 1024) {}
  bool Serve() {
    const int got = platform::RecvSome(s_, in_.data() + have_, static_cast<int>(in_.size() - have_));
    if (got <= 0) return false;
    have_ += static_cast<size_t>(got);
    out_.clear();
    size_t at = 0;
    while (have_ - at >= net::kHeaderSize) {
      const size_t length = net::kHeaderSize + net::GetBigEndian32(in_.data() + at);
      if (length > in_.size()) return false;
      if (have_ - at < length) break;
      const size_t start = out_.size();
      out_.insert(out_.end(), in_.begin() + static_cast<long>(at), in_.begin() + static_cast<long>(at + length));
      std::memset(out_.data() + start + 4, 0, 8);
      net::PutBigEndian32(out_.data() + start + net::kOffsetTrCode, 16208);
      at += length;
    }
    std::memmove(in_.data(), in_.data() + at, have_ - at);
    have_ -= at;
    return out_.empty() || SendAll(s_, out_.data(), out_.size());
  }

 private:
  platform::SocketHandle s_;
  std::vector<uint8_t> in_, out_;
  size_t have_ = 0;
};

// Echoes frames on every accepted connection until the connection closes.
class EchoServer {
 public:
  EchoServer() {
    listener_ = platform::ListenLoopback(0, &port_);
    acceptor_ = std::thread([this] {
      for (;;) {
        platform::SocketHandle s = platform::Accept(listener_);
        if (s == platform::kInvalidSocket) return;
        std::lock_guard<std::mutex> lock(mutex_);
        clients_.push_back(s);
        workers_.emplace_back([s] {
          Echoer echoer(s);
          while (echoer.Serve()) {
          }
        });
      }
    });
  }
  ~EchoServer() {
    platform::ShutdownSocket(listener_);
    acceptor_.join();
    for (platform::SocketHandle s : clients_) platform::ShutdownSocket(s);
    for (std::thread& t : workers_) t.join();
    for (platform::SocketHandle s : clients_) platform::CloseSocket(s);
    platform::CloseSocket(listener_);
  }
  uint16_t Port() const { return port_; }

 private:
  platform::SocketHandle listener_;
  uint16_t port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<platform::SocketHandle> clients_;
  std::vector<std::thread> workers_;
};

// A connected transport with its receive thread running.
struct Client {
  explicit Client(uint16_t port) {
    session.user_id.Set("A123456789");
    session.server.address = "127.0.0.1";
    session.server.port = port;
    session.caller_name = "bench";
    if (transport.Connect() == 0) {
      session.flags.Set(kConnected);
      transport.StartReceiveThread();
    }
  }
  double RoundTripMicros(const std::string& body) {
    const auto t0 = std::chrono::steady_clock::now();
    const uint32_t h = transport.SendText(body, 16208);
    const std::string reply = transport.WaitReply(h);
    benchmark::DoNotOptimize(reply);
    return Micros(std::chrono::steady_clock::now() - t0).count();
  }

  SessionState session;
  OperationLog log{platform::SystemClock(), [](const char*) {}};
  net::Transport transport{session, log, platform::SystemClock()};
};

// The same frame, sent and received on a plain socket.
struct RawClient {
  explicit RawClient(uint16_t port) {
    s = platform::OpenTcpSocket();
    uint32_t loopback = 0;
    platform::ParseIPv4("127.0.0.1", &loopback);
    platform::ConnectIPv4(s, loopback, port);
  }
  ~RawClient() { platform::ShutdownAndClose(s); }
  double RoundTripMicros(const std::string& body) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> frame(net::kHeaderSize + body.size(), 0);
    net::PutBigEndian32(frame.data(), static_cast<uint32_t>(body.size()));
    net::FillRequestHeader(frame.data(), 16208, ++handle, 0, "A123456789");
    std::memcpy(frame.data() + net::kHeaderSize, body.data(), body.size());
    SendAll(s, frame.data(), frame.size());
    RecvAll(s, frame.data(), frame.size());
    benchmark::DoNotOptimize(frame);
    return Micros(std::chrono::steady_clock::now() - t0).count();
  }
  platform::SocketHandle s;
  uint32_t handle = 0;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

const std::string kBody = "ABC123    0123456789 B 20260413 query body";

void BM_RoundTripLibraryVersusRaw(benchmark::State& state) {
  EchoServer server;
  Client client(server.Port());
  RawClient raw(server.Port());
  std::vector<double> library_us, raw_us;
  for (auto _ : state) {
    // Blocks of each in turn keep both under the same machine load, while
    // each block runs as a caller would run it (one request after another).
    for (int i = 0; i < 500; ++i) library_us.push_back(client.RoundTripMicros(kBody));
    for (int i = 0; i < 500; ++i) raw_us.push_back(raw.RoundTripMicros(kBody));
  }
  const double lib = Percentile(library_us, 0.5), plain = Percentile(raw_us, 0.5);
  state.counters["lib_median_us"] = lib;
  state.counters["raw_median_us"] = plain;
  state.counters["ratio"] = lib / plain;
}
BENCHMARK(BM_RoundTripLibraryVersusRaw)->Iterations(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One caller's round trips, then 8 callers at once; each caller pauses
// before every request for pause(thread, i) microseconds (0: none).
template <typename Pause>
void MeasureEightCallers(benchmark::State& state, Pause pause) {
  constexpr int kThreads = 8, kPerThread = 400;
  EchoServer server;
  Client client(server.Port());
  std::vector<double> single;
  std::vector<double> all;
  auto run = [&](int thread, std::vector<double>& out) {
    for (int i = 0; i < kPerThread; ++i) {
      if (int us = pause(thread, i); us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
      out.push_back(client.RoundTripMicros(kBody));
    }
  };
  for (auto _ : state) {
    run(0, single);
    std::mutex mutex;
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
      callers.emplace_back([&, t] {
        std::vector<double> mine;
        run(t, mine);
        std::lock_guard<std::mutex> lock(mutex);
        all.insert(all.end(), mine.begin(), mine.end());
      });
    }
    for (std::thread& t : callers) t.join();
  }
  const double median = Percentile(single, 0.5), p99 = Percentile(all, 0.99);
  state.counters["single_median_us"] = median;
  state.counters["median_8threads_us"] = Percentile(all, 0.5);
  state.counters["p99_8threads_us"] = p99;
  state.counters["p99_ratio"] = p99 / median;
}

// 8 callers at once, back to back: 8 requests are always in flight, so
// their latency is mostly queueing for the 2 cores that the callers, the
// receive thread and the echo server share (median_8threads_us shows it).
void BM_EightCallers(benchmark::State& state) {
  MeasureEightCallers(state, [](int, int) { return 0; });
}
BENCHMARK(BM_EightCallers)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// 8 callers at once as a trading program runs them: each thread sends when
// it has something to send (after a pause of 0.2 to 1 ms), so their requests
// overlap without keeping both cores saturated. The tail then shows what
// concurrent callers cost each other in the component (locks, wake-ups, one
// socket), not the machine's run queue.
void BM_EightPacedCallers(benchmark::State& state) {
  MeasureEightCallers(state, [](int thread, int i) { return 200 + ((i + 1) * (thread + 13) * 7919) % 800; });
}
BENCHMARK(BM_EightPacedCallers)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
