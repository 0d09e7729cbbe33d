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

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "connected_transport.h"
#include "latency.h"
#include "loopback_io.h"
#include "loopback_server.h"
#include "net/frame_header.h"
#include "net/tr_codes.h"
#include "platform/socket.h"

namespace {

using namespace q6;
using bench::CompareMedians;
using bench::FrameAnswerer;
using bench::LoopbackServer;
using bench::Percentile;
using bench::RecvAll;
using bench::RunCallers;
using bench::SendAll;
using Micros = std::chrono::duration<double, std::micro>;

// Echoes every whole frame as a reply (same handle, TR 16208) on every
// accepted connection until the connection closes: the server answers as
// fast as a busy order server would, so the figures measure the client.
class EchoServer {
 public:
  uint16_t Port() const { return server_.Port(); }

 private:
  static void Serve(platform::SocketHandle s) {
    FrameAnswerer frames(s);
    while (frames.ServeOnce([](const uint8_t* frame, size_t length, std::vector<uint8_t>& out) {
      const size_t start = out.size();
      out.insert(out.end(), frame, frame + length);
      std::memset(out.data() + start + 4, 0, 8);
      net::PutBigEndian32(out.data() + start + net::kOffsetTrCode, 16208);
    })) {
    }
  }

  LoopbackServer server_{Serve};
};

// A connected transport with its receive thread running.
struct Client : bench::ConnectedTransport {
  using ConnectedTransport::ConnectedTransport;
  double RoundTripMicros(const std::string& body) {
    const auto t0 = std::chrono::steady_clock::now();
    const uint32_t h = transport.SendText("bench", body, net::kTrFoOrderQuery).handle;
    const std::string reply = transport.WaitReply("bench", h);
    benchmark::DoNotOptimize(reply);
    return Micros(std::chrono::steady_clock::now() - t0).count();
  }
};

// The same frame, sent and received on a plain socket.
struct RawClient {
  explicit RawClient(uint16_t port) : s(bench::ConnectLoopback(port)) {}
  ~RawClient() { platform::ShutdownAndClose(s); }
  double RoundTripMicros(const std::string& body) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<uint8_t> frame = net::EncodeRequest(16208, ++handle, 0, bench::kBenchUser, body);
    SendAll(s, frame.data(), frame.size());
    RecvAll(s, frame.data(), frame.size());
    benchmark::DoNotOptimize(frame);
    return Micros(std::chrono::steady_clock::now() - t0).count();
  }
  platform::SocketHandle s;
  uint32_t handle = 0;
};

const std::string kBody = "ABC123    0123456789 B 20260413 query body";

void BM_RoundTripLibraryVersusRaw(benchmark::State& state) {
  EchoServer server;
  Client client(server.Port());
  RawClient raw(server.Port());
  // Each block runs as a caller would run it: one request after another.
  CompareMedians(
      state, 500, [&] { return client.RoundTripMicros(kBody); }, [&] { return raw.RoundTripMicros(kBody); });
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
  auto round_trip = [&](int thread, int i) {
    if (int us = pause(thread, i); us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
    return client.RoundTripMicros(kBody);
  };
  for (auto _ : state) {
    const std::vector<double> one = RunCallers(1, kPerThread, round_trip);
    single.insert(single.end(), one.begin(), one.end());
    const std::vector<double> eight = RunCallers(kThreads, kPerThread, round_trip);
    all.insert(all.end(), eight.begin(), eight.end());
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
