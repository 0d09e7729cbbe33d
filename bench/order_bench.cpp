// An order's round trip through the C exports of the built library, as a
// customer's program makes it: stock_order2 in echo-wait mode with a ready
// signature token, against a loopback server that answers every frame at
// once. Next to it, in the same run, a plain socket sends the same request
// frame and reads the same reply, in two forms: a blocking read and a
// busy-polling read. Then 8 callers at once, against 8 plain sockets each
// driven by its own thread.
//
// The library is loaded from a folder laid out as a customer installs it
// (the library, its signing library, q6.ini), with its shipped log settings:
// the log file is written and every line is copied to the debugger output.
//
// Figures (counters, medians and percentiles in microseconds):
//   BM_OrderRoundTrip: lib_median_us, blocking_median_us, polling_median_us,
//     ratio_to_polling (target at most 1.2), ratio_to_blocking,
//     lib_caller_cpu_us / polling_caller_cpu_us (CPU of the calling thread per
//     order), lib_process_cpu_us (every thread of the component per order,
//     including the signing worker replacing the spent token),
//     blocking_process_cpu_us, polling_process_cpu_us.
//   BM_EightCallers: lib_p99_us, plain_p99_us, p99_ratio (target at most
//     1.5), lib_orders_per_s, lib_single_orders_per_s, rate_ratio (8 callers /
//     one caller), plain_orders_per_s.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "latency.h"
#include "loopback_io.h"
#include "loopback_server.h"
#include "platform/module.h"
#include "platform/socket.h"
#include "q6.h"

namespace {

using namespace q6;
using bench::FrameAnswerer;
using bench::LoopbackServer;
using bench::Percentile;
using bench::RunCallers;
using bench::SendAll;
using Micros = std::chrono::duration<double, std::micro>;

constexpr char kUser[] = "A123456789";
constexpr size_t kHeaderSize = bench::kFrameHeaderSize;
constexpr uint32_t kTrOrder = 40001;
// Stock accounts the server lists: the rate window admits 200 new orders
// per account in any second, so the orders go round all of them.
constexpr int kAccounts = 120;
// Tokens kept ready: more than one benchmark run spends.
constexpr int kPreCa = 4000;

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}
double ProcessCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

std::string AccountNumber(int i) { return std::to_string(1000000 + i); }

// The replies of a server that answers at once: the handshake, the
// certificate registration and a 149-byte stock acknowledgement per order.
std::string ReplyBody(uint32_t tr, bool* answer) {
  *answer = true;
  switch (tr) {
    case 100138: return std::string("\0\0\0\1\0\0\0\0", 8);  // version numbers 1, 0; no expiry
    case 20000: {
      std::string body = "LOGIN OK " + std::string(kUser);
      body.resize(76, ' ');
      body[75] = '1';
      return body;
    }
    case 100135: {
      char count[8];
      std::snprintf(count, sizeof count, "%04d", kAccounts);
      std::string body = count;
      for (int i = 0; i < kAccounts; ++i) {
        std::string record = std::string(kUser) + "S" + std::string("9A95\0\0\0", 7) + AccountNumber(i);
        record.resize(65, ' ');
        body += record;
      }
      return body;
    }
    case 100040: return "OK";
    case kTrOrder: {
      std::string ack = "01S9A95   1234567" "2330  " "005000000" "000001" "000001" "20261212" "00";
      ack.resize(149, ' ');
      return ack;
    }
    case 2: return "";
    default: *answer = false; return "";  // registrations and log-out go unanswered
  }
}

// Answers every whole frame that has arrived, all in one write. Each
// connection has its own thread; their CPU time is summed so that it can be
// taken out of the process's.
class OrderServer {
 public:
  uint16_t Port() const { return server_.Port(); }
  // CPU spent by the server's threads, microseconds, as last published.
  double CpuMicros() const { return cpu_ns_.load() / 1e3; }
  // The first order frame the component sent, for the plain sockets to send.
  std::vector<uint8_t> OrderFrame() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_frame_;
  }

 private:
  void Keep(const uint8_t* frame, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (order_frame_.empty()) order_frame_.assign(frame, frame + length);
  }

  // The reply to one frame: its header with the reply's length and the
  // reserved fields cleared, then the body; nothing for a frame that goes
  // unanswered.
  void Answer(const uint8_t* frame, size_t length, std::vector<uint8_t>& out) {
    bool answer = false;
    const uint32_t tr = bench::GetBig32(frame + 12);
    if (tr == kTrOrder) Keep(frame, length);
    const std::string body = ReplyBody(tr, &answer);
    if (!answer) return;
    const size_t start = out.size();
    out.insert(out.end(), frame, frame + kHeaderSize);
    bench::PutBig32(out.data() + start, static_cast<uint32_t>(body.size()));
    std::memset(out.data() + start + 4, 0, 8);
    std::memset(out.data() + start + 44, 0, 4);
    out.insert(out.end(), body.begin(), body.end());
  }

  void Serve(platform::SocketHandle s) {
    FrameAnswerer frames(s);
    double last_cpu = ThreadCpuMicros();
    while (frames.ServeOnce([this](const uint8_t* frame, size_t length, std::vector<uint8_t>& out) {
      Answer(frame, length, out);
    })) {
      const double now = ThreadCpuMicros();
      cpu_ns_ += static_cast<uint64_t>((now - last_cpu) * 1e3);
      last_cpu = now;
    }
  }

  mutable std::mutex mutex_;  // guards order_frame_
  std::vector<uint8_t> order_frame_;
  std::atomic<uint64_t> cpu_ns_{0};
  LoopbackServer server_{[this](platform::SocketHandle s) { Serve(s); }};  // last: stops before the above go
};

// The component, loaded from its own folder and logged in with its
// certificate registered.
class Component {
 public:
  explicit Component(uint16_t port) {
    namespace fs = std::filesystem;
    folder_ = fs::temp_directory_path() / ("q6bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    fs::copy_file(Q6_LIBRARY_FILE, folder_ / "libq6x64.so", fs::copy_options::overwrite_existing);
    fs::copy_file(Q6_SIGNER_FILE, folder_ / fs::path(Q6_SIGNER_FILE).filename(), fs::copy_options::overwrite_existing);
    std::FILE* ini = std::fopen((folder_ / "q6.ini").c_str(), "w");
    std::fprintf(ini, "[Server]\nAddress=127.0.0.1\nPort=%u\nno_msgbox=1\nno_unsolicited=1\nPRE_CA=%d\n", port, kPreCa);
    // Settings to compare against the shipped ones (e.g. "log_file=2048").
    if (const char* extra = std::getenv("Q6_BENCH_INI")) std::fprintf(ini, "%s\n", extra);
    std::fclose(ini);
    std::FILE* errors = std::fopen((folder_ / "err_code.txt").c_str(), "w");
    std::fprintf(errors, "020000No such record\n");
    std::fclose(errors);
    const std::string certs = (folder_ / "certs").string();
    const std::string make = "bash " Q6_SOURCE_DIR "/signer/make_certs.sh " + certs + " >/dev/null";
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "make_certs.sh failed\n");

    library_ = platform::LoadLibraryFile((folder_ / "libq6x64.so").string());
    if (library_ == nullptr) {
      std::fprintf(stderr, "cannot load the component\n");
      std::exit(1);
    }
    stock_order2 = Find<Order2>("stock_order2");
    result_length = Find<unsigned (*)(q6_result)>("q6_result_length");
    free_result = Find<void (*)(q6_result)>("q6_free_result");
    char password[] = "pass1234";
    Print("init_q6", Find<q6_result (*)(const char*, char*)>("init_q6")(kUser, password));
    Print("add_acc_ca", Find<q6_result (*)(const char*, const char*, const char*, const char*, const char*)>(
                            "add_acc_ca")("9A95", AccountNumber(0).c_str(), kUser, (certs + "/" + kUser).c_str(),
                                          "q6demo"));
  }
  ~Component() {
    Find<int (*)()>("log_out")();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Waits until every thread of the process has been idle for a while: the
  // signing worker has filled its token queue.
  static void WaitUntilIdle() {
    double before = ProcessCpuMicros();
    for (int i = 0; i < 600; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const double now = ProcessCpuMicros();
      if (now - before < 5000) return;  // under 5 % of one core
      before = now;
    }
  }

  // One order; its round trip in microseconds, or a negative value when the
  // answer was not the acknowledgement.
  double Order(int account) {
    const std::string number = AccountNumber(account % kAccounts);
    const auto t0 = std::chrono::steady_clock::now();
    q6_result r = stock_order2("B", "9A95", number.c_str(), "2330", "00", "500", "1", " ", "ROD");
    const double us = Micros(std::chrono::steady_clock::now() - t0).count();
    const bool acknowledged = result_length(r) == 149;
    if (!acknowledged && refusals_++ == 0) {
      std::fprintf(stderr, "order not acknowledged: %.*s\n", static_cast<int>(result_length(r)), r);
    }
    free_result(r);
    return acknowledged ? us : -us;
  }
  int Refusals() const { return refusals_.load(); }

 private:
  using Order2 = q6_result (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                               const char*, const char*, const char*);
  template <typename Fn>
  Fn Find(const char* name) {
    return reinterpret_cast<Fn>(platform::FindSymbol(library_, name));
  }
  void Print(const char* what, q6_result r) {
    std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(result_length(r)), r);
    free_result(r);
  }

  std::filesystem::path folder_;
  void* library_ = nullptr;
  Order2 stock_order2 = nullptr;
  unsigned (*result_length)(q6_result) = nullptr;
  void (*free_result)(q6_result) = nullptr;
  std::atomic<int> refusals_{0};
};

// A plain socket exchanging the component's order frame (token, user id,
// record, as captured by the server) for the acknowledgement.
class PlainClient {
 public:
  PlainClient(const OrderServer& server, bool poll)
      : poll_(poll),
        s_(bench::ConnectLoopback(server.Port())),
        frame_(server.OrderFrame()),
        reply_(kHeaderSize + 149) {}
  ~PlainClient() { platform::ShutdownAndClose(s_); }
  double Exchange() {
    const auto t0 = std::chrono::steady_clock::now();
    SendAll(s_, frame_.data(), frame_.size());
    for (size_t have = 0; have < reply_.size();) {
      if (poll_) {
        while (platform::BytesReadable(s_) == 0) {
        }
      }
      const int got = platform::RecvSome(s_, reply_.data() + have, static_cast<int>(reply_.size() - have));
      if (got <= 0) return -1;
      have += static_cast<size_t>(got);
    }
    benchmark::DoNotOptimize(reply_);
    return Micros(std::chrono::steady_clock::now() - t0).count();
  }

 private:
  bool poll_;
  platform::SocketHandle s_;
  std::vector<uint8_t> frame_, reply_;
};

// One server and one component for the whole program: loading and logging
// in happen once.
struct Rig {
  Rig() { component.Order(next_account++); }  // the server keeps this order's frame
  OrderServer server;
  Component component{server.Port()};
  std::atomic<int> next_account{0};
};
Rig& TheRig() {
  static Rig* rig = new Rig();  // kept until exit: the component's threads outlive main
  return *rig;
}

// CPU per operation over a block: the calling thread's and the process's
// without the server's.
struct CpuMeter {
  explicit CpuMeter(const OrderServer& server) : server_(server) {}
  void Start() {
    thread_ = ThreadCpuMicros();
    process_ = ProcessCpuMicros() - server_.CpuMicros();
  }
  void Stop(int n) {
    caller_total += ThreadCpuMicros() - thread_;
    process_total += ProcessCpuMicros() - server_.CpuMicros() - process_;
    count += n;
  }
  double CallerPer() const { return count ? caller_total / count : 0; }
  double ProcessPer() const { return count ? process_total / count : 0; }

  double caller_total = 0, process_total = 0;
  int count = 0;

 private:
  const OrderServer& server_;
  double thread_ = 0, process_ = 0;
};

void BM_OrderRoundTrip(benchmark::State& state) {
  Rig& rig = TheRig();
  Component::WaitUntilIdle();
  PlainClient blocking(rig.server, false), polling(rig.server, true);
  constexpr int kBlock = 100;
  std::vector<double> lib_us, blocking_us, polling_us;
  CpuMeter lib_cpu(rig.server), blocking_cpu(rig.server), polling_cpu(rig.server);
  for (auto _ : state) {
    // Blocks of each in turn keep all three under the same machine load.
    lib_cpu.Start();
    for (int i = 0; i < kBlock; ++i) lib_us.push_back(rig.component.Order(rig.next_account++));
    lib_cpu.Stop(kBlock);
    blocking_cpu.Start();
    for (int i = 0; i < kBlock; ++i) blocking_us.push_back(blocking.Exchange());
    blocking_cpu.Stop(kBlock);
    polling_cpu.Start();
    for (int i = 0; i < kBlock; ++i) polling_us.push_back(polling.Exchange());
    polling_cpu.Stop(kBlock);
  }
  const double lib = Percentile(lib_us, 0.5), block = Percentile(blocking_us, 0.5), poll = Percentile(polling_us, 0.5);
  state.counters["lib_median_us"] = lib;
  state.counters["blocking_median_us"] = block;
  state.counters["polling_median_us"] = poll;
  state.counters["ratio_to_polling"] = lib / poll;
  state.counters["ratio_to_blocking"] = lib / block;
  state.counters["lib_caller_cpu_us"] = lib_cpu.CallerPer();
  state.counters["lib_process_cpu_us"] = lib_cpu.ProcessPer();
  state.counters["blocking_process_cpu_us"] = blocking_cpu.ProcessPer();
  state.counters["polling_caller_cpu_us"] = polling_cpu.CallerPer();
  state.counters["polling_process_cpu_us"] = polling_cpu.ProcessPer();
  state.counters["refused"] = rig.component.Refusals();
}
BENCHMARK(BM_OrderRoundTrip)->Iterations(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EightCallers(benchmark::State& state) {
  constexpr int kThreads = 8, kEach = 100;
  Rig& rig = TheRig();
  Component::WaitUntilIdle();
  std::vector<std::unique_ptr<PlainClient>> plain;
  for (int t = 0; t < kThreads; ++t) plain.push_back(std::make_unique<PlainClient>(rig.server, false));
  std::vector<double> lib_all, plain_all;
  double lib_s = 0, plain_s = 0, single_s = 0;
  int single_n = 0;
  for (auto _ : state) {
    // Each phase starts with the signing worker idle (every token queue
    // full); while the component's callers spend tokens it signs new ones,
    // which is part of what an order costs.
    double s = 0;
    RunCallers(1, kThreads * kEach / 4, [&](int, int) { return rig.component.Order(rig.next_account++); }, &s);
    single_s += s;
    single_n += kThreads * kEach / 4;
    Component::WaitUntilIdle();
    std::vector<double> lib = RunCallers(kThreads, kEach, [&](int, int) { return rig.component.Order(rig.next_account++); }, &s);
    lib_s += s;
    lib_all.insert(lib_all.end(), lib.begin(), lib.end());
    Component::WaitUntilIdle();
    std::vector<double> raw = RunCallers(kThreads, kEach, [&](int t, int) { return plain[t]->Exchange(); }, &s);
    plain_s += s;
    plain_all.insert(plain_all.end(), raw.begin(), raw.end());
    Component::WaitUntilIdle();
  }
  const double lib_p99 = Percentile(lib_all, 0.99), plain_p99 = Percentile(plain_all, 0.99);
  state.counters["lib_p99_us"] = lib_p99;
  state.counters["plain_p99_us"] = plain_p99;
  state.counters["p99_ratio"] = lib_p99 / plain_p99;
  state.counters["lib_orders_per_s"] = static_cast<double>(lib_all.size()) / lib_s;
  state.counters["lib_single_orders_per_s"] = single_n / single_s;
  state.counters["rate_ratio"] = (static_cast<double>(lib_all.size()) / lib_s) / (single_n / single_s);
  state.counters["plain_orders_per_s"] = static_cast<double>(plain_all.size()) / plain_s;
  state.counters["refused"] = rig.component.Refusals();
}
BENCHMARK(BM_EightCallers)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
