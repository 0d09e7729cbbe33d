// Orders through the C exports of the built library, as a customer's program
// places them: stock_order2 in echo-wait mode with ready signature tokens,
// against a loopback server that answers every frame at once. In the same
// run a plain socket sends the very frame the component sent (captured by
// the server) and reads the same acknowledgement, once with a blocking read
// and once busy-polling; each figure of the component is set against the
// faster of the two.
//
// Four ways of ordering, each reported on its own:
//   back to back  orders one after another, in blocks of 100 taken in turn
//                 with blocks of the two plain sockets (same machine load);
//   paced         one order every 5 ms;
//   bursts        10 orders back to back after a pause of 50 ms, the first
//                 order of a burst apart from the other nine;
//   8 callers     eight threads ordering back to back at once, against
//                 eight plain sockets each driven by its own thread.
// For each: medians and p99 of the round trip, and per order the processor
// time, context switches (voluntary: the thread waited; involuntary: it was
// preempted) and allocations of the calling thread and of each of the
// component's threads by name (q6-log, q6-receive, q6-timer, and the signing
// worker q6-signer, which replaces each spent token and is shown both while
// the orders run and until it has refilled its queue). The loopback server's
// threads are the benchmark's own and are left out.
//
// Usage: order_bench [--quick] [--pre-ca N] [--profile component|blocking|polling N]
//   --quick     a fifth of the orders, for a first look
//   --profile   only N round trips of that kind back to back, then the
//               signing worker's refill; for instruction counts, run under
//               valgrind --tool=callgrind --separate-threads=yes with N = 0
//               and with N = some hundreds (and --pre-ca above N): the
//               difference of a thread's count, over N, is what a round trip
//               costs that thread (callgrind numbers threads in the order
//               they start: main, bench-accept, q6-log, q6-signer,
//               bench-server, q6-receive, q6-timer, ...)
// Q6_BENCH_INI adds settings to q6.ini (e.g. "log_file=2048");
// Q6_BENCH_LIBRARY loads another build of libq6x64.so (to compare two
// builds under the same machine load). Arguments for
// the other benchmarks (--benchmark_...) are ignored.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "latency.h"
#include "loopback_io.h"
#include "loopback_server.h"
#include "platform/module.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "q6.h"
#include "thread_usage.h"

namespace {

using namespace q6;
using bench::FrameAnswerer;
using bench::LoopbackServer;
using bench::OwnUsage;
using bench::Percentile;
using bench::SendAll;
using bench::ThreadTable;
using bench::Usage;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

constexpr char kUser[] = "A123456789";
constexpr size_t kHeaderSize = bench::kFrameHeaderSize;
constexpr uint32_t kTrOrder = 40001;
// Stock accounts the server lists: the rate window admits 200 new orders
// per account in any second, so the orders go round all of them.
constexpr int kAccounts = 120;
constexpr char kSignerThread[] = "q6-signer";

struct Options {
  int scale_down = 1;  // --quick: 5
  int pre_ca = 1200;   // tokens kept ready: more than a phase spends (refilled in between)
  std::string profile;  // empty: the full report
  int profile_orders = 0;
};

double SignerCpuMicros() {
  double us = 0;
  for (const auto& [tid, row] : bench::TakeThreadTable()) {
    if (row.name == kSignerThread) us += row.used.cpu_us;
  }
  return us;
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

// Answers every whole frame that has arrived, all in one write; a thread
// per connection, named bench-server.
class OrderServer {
 public:
  uint16_t Port() const { return server_.Port(); }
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
    platform::SetCurrentThreadName("bench-server");
    FrameAnswerer frames(s);
    while (frames.ServeOnce([this](const uint8_t* frame, size_t length, std::vector<uint8_t>& out) {
      Answer(frame, length, out);
    })) {
    }
  }

  mutable std::mutex mutex_;  // guards order_frame_
  std::vector<uint8_t> order_frame_;
  LoopbackServer server_{[this](platform::SocketHandle s) { Serve(s); }};  // last: stops before the above go
};

// The component, loaded from a folder laid out as a customer installs it
// (the library, its signing library, q6.ini, err_code.txt) with the shipped
// log settings, logged in with its certificate registered.
class Component {
 public:
  Component(uint16_t port, int pre_ca) {
    namespace fs = std::filesystem;
    folder_ = fs::temp_directory_path() / ("q6bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    const char* library = std::getenv("Q6_BENCH_LIBRARY");
    fs::copy_file(library ? library : Q6_LIBRARY_FILE, folder_ / "libq6x64.so", fs::copy_options::overwrite_existing);
    fs::copy_file(Q6_SIGNER_FILE, folder_ / fs::path(Q6_SIGNER_FILE).filename(), fs::copy_options::overwrite_existing);
    std::FILE* ini = std::fopen((folder_ / "q6.ini").c_str(), "w");
    std::fprintf(ini, "[Server]\nAddress=127.0.0.1\nPort=%u\nno_msgbox=1\nno_unsolicited=1\nPRE_CA=%d\n", port, pre_ca);
    if (const char* extra = std::getenv("Q6_BENCH_INI")) std::fprintf(ini, "%s\n", extra);
    std::fclose(ini);
    std::FILE* errors = std::fopen((folder_ / "err_code.txt").c_str(), "w");
    std::fprintf(errors, "020000No such record\n");
    std::fclose(errors);
    const std::string certs = (folder_ / "certs").string();
    const std::string make = "bash " Q6_SOURCE_DIR "/signer/make_certs.sh " + certs + " >/dev/null";
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "make_certs.sh failed\n");
    for (int i = 0; i < kAccounts; ++i) accounts_.push_back(AccountNumber(i));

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
                            "add_acc_ca")("9A95", accounts_[0].c_str(), kUser, (certs + "/" + kUser).c_str(),
                                          "q6demo"));
  }
  ~Component() {
    Find<int (*)()>("log_out")();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Waits until the signing worker has refilled its token queue: its
  // processor time has stood still (under 1 ms, less than one signing) for
  // two windows of 200 ms in a row. The whole process's time would not do:
  // on a loaded machine a busy worker can get under 5 % of a core for a
  // while.
  static void WaitUntilIdle() {
    double before = SignerCpuMicros();
    for (int quiet = 0, i = 0; quiet < 2 && i < 600; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const double now = SignerCpuMicros();
      quiet = now - before < 1000 ? quiet + 1 : 0;
      before = now;
    }
  }

  // One order for the next account; its round trip in microseconds, or a
  // negative value when the answer was not the acknowledgement.
  double Order() {
    const std::string& number = accounts_[next_account_.fetch_add(1, std::memory_order_relaxed) % kAccounts];
    const auto t0 = Clock::now();
    q6_result r = stock_order2("B", "9A95", number.c_str(), "2330", "00", "500", "1", " ", "ROD");
    const double us = Micros(Clock::now() - t0).count();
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
  std::vector<std::string> accounts_;
  void* library_ = nullptr;
  Order2 stock_order2 = nullptr;
  unsigned (*result_length)(q6_result) = nullptr;
  void (*free_result)(q6_result) = nullptr;
  std::atomic<int> next_account_{0};
  std::atomic<int> refusals_{0};
};

// A plain socket exchanging the component's order frame for the
// acknowledgement, with a blocking or a busy-polling read.
class PlainClient {
 public:
  PlainClient(const OrderServer& server, bool poll)
      : poll_(poll),
        s_(bench::ConnectLoopback(server.Port())),
        frame_(server.OrderFrame()),
        reply_(kHeaderSize + 149) {}
  ~PlainClient() { platform::ShutdownAndClose(s_); }
  double Exchange() {
    const auto t0 = Clock::now();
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
    return Micros(Clock::now() - t0).count();
  }

 private:
  bool poll_;
  platform::SocketHandle s_;
  std::vector<uint8_t> frame_, reply_;
};

enum Kind { kComponent, kBlocking, kPolling, kKinds };
const char* const kKindNames[kKinds] = {"component", "blocking socket", "polling socket"};

// One server, one component and a plain socket of each kind for the run.
struct Rig {
  explicit Rig(const Options& options) : component(server.Port(), options.pre_ca) {
    component.Order();  // the server keeps this order's frame for the plain sockets
    blocking = std::make_unique<PlainClient>(server, false);
    polling = std::make_unique<PlainClient>(server, true);
  }
  double Exchange(Kind kind) {
    return kind == kComponent ? component.Order() : kind == kBlocking ? blocking->Exchange() : polling->Exchange();
  }

  OrderServer server;
  Component component;
  std::unique_ptr<PlainClient> blocking, polling;
};

// The component's own threads: every thread but the calling one and the
// benchmark's (named bench-...). A component thread left unnamed shows
// under the process's name.
bool IsComponentThread(int tid, const std::string& name) {
  return tid != ::getpid() && name.rfind("bench-", 0) != 0;
}

// What one way of ordering measured.
struct Phase {
  explicit Phase(const char* title) : title(title) {}
  const char* title;
  std::vector<double> us[kKinds];          // round trips; bursts: the orders 2 to 10
  std::vector<double> first_us[kKinds];    // bursts only: the first order
  Usage caller[kKinds];                    // the calling threads' use, summed
  int done[kKinds] = {};                   // round trips measured
  std::map<std::string, Usage> threads;    // component threads while the component's orders ran
  Usage signer_until_idle;                 // the signing worker from the phase's start until refilled
  double seconds[kKinds] = {};             // wall time (8 callers)
  ThreadTable start;

  void Begin() { start = bench::TakeThreadTable(); }
  // Adds the component's threads' use between two tables.
  void AddThreads(const ThreadTable& before, const ThreadTable& after) {
    for (const auto& [name, used] : bench::UsedBetween(before, after, IsComponentThread)) threads[name] += used;
  }
  // Called once the signing worker has refilled its queue after the phase.
  void End() {
    const auto used = bench::UsedBetween(start, bench::TakeThreadTable(), IsComponentThread);
    const auto signer = used.find(kSignerThread);
    if (signer != used.end()) signer_until_idle = signer->second;
  }
};

// Back to back: blocks of each kind in turn keep all three under the same
// machine load.
void BackToBack(Rig& rig, Phase& phase, int blocks) {
  constexpr int kBlock = 100;
  for (auto& v : phase.us) v.reserve(static_cast<size_t>(blocks * kBlock));
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < kKinds; ++k) {
      const Kind kind = static_cast<Kind>(k);
      ThreadTable before;
      if (kind == kComponent) before = bench::TakeThreadTable();
      const Usage u0 = OwnUsage();
      for (int i = 0; i < kBlock; ++i) phase.us[k].push_back(rig.Exchange(kind));
      phase.caller[k] += OwnUsage() - u0;
      phase.done[k] += kBlock;
      if (kind == kComponent) phase.AddThreads(before, bench::TakeThreadTable());
    }
  }
}

// Paced: one round trip every `period`, in blocks of each kind in turn.
// The component's threads are measured over the whole block, pauses
// included (whatever they do between orders is part of an order's cost).
void Paced(Rig& rig, Phase& phase, int blocks, std::chrono::microseconds period) {
  constexpr int kBlock = 50;
  for (auto& v : phase.us) v.reserve(static_cast<size_t>(blocks * kBlock));
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < kKinds; ++k) {
      const Kind kind = static_cast<Kind>(k);
      const ThreadTable before = bench::TakeThreadTable();
      auto next = Clock::now();
      for (int i = 0; i < kBlock; ++i) {
        next += period;
        std::this_thread::sleep_until(next);
        const Usage u0 = OwnUsage();
        phase.us[k].push_back(rig.Exchange(kind));
        phase.caller[k] += OwnUsage() - u0;
      }
      phase.done[k] += kBlock;
      if (kind == kComponent) phase.AddThreads(before, bench::TakeThreadTable());
    }
  }
}

// Bursts of `size` round trips after a pause, each kind in turn.
void Bursts(Rig& rig, Phase& phase, int bursts, int size, std::chrono::milliseconds pause) {
  for (int b = 0; b < bursts; ++b) {
    for (int k = 0; k < kKinds; ++k) {
      const Kind kind = static_cast<Kind>(k);
      const ThreadTable before = bench::TakeThreadTable();
      std::this_thread::sleep_for(pause);
      const Usage u0 = OwnUsage();
      phase.first_us[k].push_back(rig.Exchange(kind));
      for (int i = 1; i < size; ++i) phase.us[k].push_back(rig.Exchange(kind));
      phase.caller[k] += OwnUsage() - u0;
      phase.done[k] += size;
      if (kind == kComponent) phase.AddThreads(before, bench::TakeThreadTable());
    }
  }
}

// `callers` threads at once, each making `each` round trips back to back;
// the component against as many plain sockets of one kind, each on its own
// thread. Each caller measures its own use.
void ManyCallers(Rig& rig, Phase& phase, int callers, int each) {
  for (int k = 0; k < kKinds; ++k) {
    const Kind kind = static_cast<Kind>(k);
    std::vector<std::unique_ptr<PlainClient>> plain;
    if (kind != kComponent) {
      for (int t = 0; t < callers; ++t) plain.push_back(std::make_unique<PlainClient>(rig.server, kind == kPolling));
    }
    std::mutex mutex;  // guards the phase's vectors while the callers run
    std::vector<std::thread> threads;
    const ThreadTable before = bench::TakeThreadTable();
    const auto t0 = Clock::now();
    for (int t = 0; t < callers; ++t) {
      threads.emplace_back([&, t] {
        platform::SetCurrentThreadName("bench-caller");
        std::vector<double> mine;
        mine.reserve(static_cast<size_t>(each));
        const Usage u0 = OwnUsage();
        for (int i = 0; i < each; ++i) mine.push_back(kind == kComponent ? rig.component.Order() : plain[t]->Exchange());
        const Usage used = OwnUsage() - u0;
        std::lock_guard<std::mutex> lock(mutex);
        phase.us[k].insert(phase.us[k].end(), mine.begin(), mine.end());
        phase.caller[k] += used;
      });
    }
    for (std::thread& t : threads) t.join();
    phase.seconds[k] = std::chrono::duration<double>(Clock::now() - t0).count();
    phase.done[k] = callers * each;
    if (kind == kComponent) phase.AddThreads(before, bench::TakeThreadTable());
    Component::WaitUntilIdle();
  }
}

// Each figure of the component against the same figure of the faster
// socket for it: the median against the lower median, the p99 against the
// lower p99 (with 8 busy-polling threads on two cores the two differ).
void PrintLatencies(const char* label, const std::vector<double> (&us)[kKinds]) {
  std::printf("  %-28s %9s %9s %7s\n", label, "median", "p99", "count");
  for (int k = 0; k < kKinds; ++k) {
    std::printf("    %-26s %9.1f %9.1f %7zu\n", kKindNames[k], Percentile(us[k], 0.5), Percentile(us[k], 0.99),
                us[k].size());
  }
  const double median = std::min(Percentile(us[kBlocking], 0.5), Percentile(us[kPolling], 0.5));
  const double p99 = std::min(Percentile(us[kBlocking], 0.99), Percentile(us[kPolling], 0.99));
  std::printf("    %-26s %9.2f %9.2f\n", "component / faster socket", Percentile(us[kComponent], 0.5) / median,
              Percentile(us[kComponent], 0.99) / p99);
  std::printf("    %-26s %9.2f\n", "component p99 / median",
              Percentile(us[kComponent], 0.99) / Percentile(us[kComponent], 0.5));
}

void PrintUsageRow(const std::string& label, const Usage& u) {
  std::printf("    %-34s %8.1f %7.2f %7.2f %7.2f %8.2f\n", label.c_str(), u.cpu_us, u.voluntary, u.involuntary,
              u.voluntary + u.involuntary, u.allocations);
}

void PrintPhase(const Phase& phase) {
  std::printf("\n== %s\n", phase.title);
  if (!phase.first_us[kComponent].empty()) {
    PrintLatencies("first order of a burst (us)", phase.first_us);
    PrintLatencies("orders 2 to 10 (us)", phase.us);
  } else {
    PrintLatencies("round trip (us)", phase.us);
  }
  if (phase.seconds[kComponent] > 0) {
    const double lib_rate = phase.done[kComponent] / phase.seconds[kComponent];
    const double plain_rate =
        std::max(phase.done[kBlocking] / phase.seconds[kBlocking], phase.done[kPolling] / phase.seconds[kPolling]);
    std::printf("    orders per second: component %.0f, faster sockets %.0f (ratio %.2f)\n", lib_rate, plain_rate,
                lib_rate / plain_rate);
  }
  const double n = phase.done[kComponent];
  std::printf("  per order (%d orders)              %8s %7s %7s %7s %8s\n", phase.done[kComponent], "CPU us",
              "vol cs", "invol", "all cs", "allocs");
  Usage total = phase.caller[kComponent];
  PrintUsageRow(phase.seconds[kComponent] > 0 ? "callers" : "caller", phase.caller[kComponent].Per(n));
  for (const auto& [name, used] : phase.threads) {
    PrintUsageRow(name == kSignerThread ? name + " (signing worker)" : name, used.Per(n));
    total += used;
  }
  PrintUsageRow("component, all threads", total.Per(n));
  if (phase.signer_until_idle.cpu_us > 0) {
    PrintUsageRow(std::string(kSignerThread) + " until refilled", phase.signer_until_idle.Per(n));
  }
  for (int k = kBlocking; k < kKinds; ++k) {
    PrintUsageRow(std::string(kKindNames[k]) + "'s caller", phase.caller[k].Per(phase.done[k]));
  }
}

std::string LoadAverage() {
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  char text[128] = "";
  if (f != nullptr) {
    if (std::fgets(text, sizeof text, f) == nullptr) text[0] = '\0';
    std::fclose(f);
  }
  std::string s = text;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--quick") {
      o.scale_down = 5;
    } else if (a == "--pre-ca" && i + 1 < argc) {
      o.pre_ca = std::atoi(argv[++i]);
    } else if (a == "--profile" && i + 2 < argc) {
      o.profile = argv[++i];
      o.profile_orders = std::atoi(argv[++i]);
    } else if (a.rfind("--benchmark", 0) != 0) {
      std::fprintf(stderr, "usage: order_bench [--quick] [--pre-ca N] [--profile component|blocking|polling N]\n");
      std::exit(2);
    }
  }
  return o;
}

// N round trips of one kind, then the signing worker's refill. Ends the
// process at once: a profile needs no orderly log-out.
int Profile(Rig& rig, const Options& o) {
  const Kind kind = o.profile == "blocking" ? kBlocking : o.profile == "polling" ? kPolling : kComponent;
  Component::WaitUntilIdle();
  for (int i = 0; i < o.profile_orders; ++i) rig.Exchange(kind);
  Component::WaitUntilIdle();
  std::printf("%d round trips of the %s, %d refused\n", o.profile_orders, kKindNames[kind], rig.component.Refusals());
  std::fflush(stdout);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string load_before = LoadAverage();
  // Kept until exit: the component's threads outlive main.
  Rig& rig = *new Rig(options);
  if (!options.profile.empty()) return Profile(rig, options);

  const int q = options.scale_down;
  Phase back_to_back("back to back (blocks of 100 of each kind in turn)");
  Phase paced("paced: one round trip every 5 ms (blocks of 50 of each kind in turn)");
  Phase bursts("bursts: 10 round trips back to back after a pause of 50 ms");
  Phase callers("8 callers at once, 100 round trips each back to back");
  Phase* phases[] = {&back_to_back, &paced, &bursts, &callers};

  Component::WaitUntilIdle();
  back_to_back.Begin();
  BackToBack(rig, back_to_back, 10 / q);
  Component::WaitUntilIdle();
  back_to_back.End();

  paced.Begin();
  Paced(rig, paced, 4 / std::min(q, 4), std::chrono::microseconds(5000));
  Component::WaitUntilIdle();
  paced.End();

  bursts.Begin();
  Bursts(rig, bursts, 30 / q, 10, std::chrono::milliseconds(50));
  Component::WaitUntilIdle();
  bursts.End();

  callers.Begin();
  ManyCallers(rig, callers, 8, 100 / q);
  callers.End();

  std::printf("order_bench: load average %s at the start, %s at the end; %d orders refused\n", load_before.c_str(),
              LoadAverage().c_str(), rig.component.Refusals());
  for (const Phase* p : phases) PrintPhase(*p);
  return 0;
}
