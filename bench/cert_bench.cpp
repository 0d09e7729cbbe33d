// The certificate cache's two costs: taking a ready token (what an order
// pays), and the worker's sustained token rate against the signing
// library's raw signing rate measured in the same run (what the worker's
// own bookkeeping costs; target ratio at least 0.9).
//
// Figures (counters): take_median_us; worker_tokens_per_s, raw_signs_per_s
// and ratio (worker / raw).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cert/cert_cache.h"
#include "cert/signing_library.h"
#include "log/log.h"
#include "platform/clock.h"
#include "platform/module.h"

namespace {

using namespace q6;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// Nobody is the login user, so no registration goes to a server.
class QuietSession : public cert::CertSession {
 public:
  std::string LoginUserId() override { return "NOBODY    "; }
  bool SessionStarted() override { return true; }
  bool CertVerified() override { return false; }
  void SetCertVerified(bool) override {}
  std::optional<std::string> HolderIdOf(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::string SendTr100040(const std::string&, const std::string&) override { return "OK"; }
};

// The cache's log lines go nowhere (no file, no debugger copy).
OperationLog quiet_log{platform::SystemClock(), [](const char*) {}};

// A signature of realistic size without the cost of signing.
class InstantSigner : public cert::Signer {
 public:
  int SignWithCredentials(const cert::CaCredentials&, const std::string&, std::string* out) override {
    *out = std::string(2000, 'M');
    return 0;
  }
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_TakeSignTokenReady(benchmark::State& state) {
  constexpr int kBatch = 1000;
  InstantSigner signer;
  QuietSession session;
  cert::CertCache cache(platform::SystemClock(), quiet_log, signer, session);
  cache.SetPreCa(kBatch);
  cache.SetRegistrationWaitMs(0);
  cache.AddAccountCa("9A95", "0001234", "A123456789", "/nowhere", "x");
  std::vector<double> samples;
  int ready = 0;
  for (auto _ : state) {
    if (ready == 0) {
      state.PauseTiming();
      while (cache.SignNextToken()) {
      }
      ready = kBatch;
      state.ResumeTiming();
    }
    auto start = Clock::now();
    cert::TokenResult token = cache.TakeSignToken("A123456789");
    samples.push_back(Micros(Clock::now() - start).count());
    benchmark::DoNotOptimize(token);
    --ready;
  }
  state.counters["take_median_us"] = Median(samples);
}
BENCHMARK(BM_TakeSignTokenReady);

// Test certificates made by the project's script into a temporary folder.
struct Certificates {
  Certificates() {
    folder = (std::filesystem::temp_directory_path() / "q6bench-certs").string() + "/";
    std::string script = std::filesystem::path(__FILE__).parent_path().parent_path() / "signer" / "make_certs.sh";
    ok = std::system(("bash '" + script + "' '" + folder + "' >/dev/null").c_str()) == 0;
  }
  std::string folder;
  bool ok = false;
};

// The signing library beside the component: <build>/bin, next to <build>/bench.
std::string SignerFolder() {
  return (std::filesystem::path(platform::OwnModulePath()).parent_path().parent_path() / "bin").string();
}

// Rounds of raw signing and worker tokens, interleaved so that both see the
// same machine; the best round of each counts (other processes on a shared
// machine only ever slow a round down).
void BM_WorkerRateAgainstRawSigning(benchmark::State& state) {
  constexpr int kRounds = 5;
  constexpr int kTokens = 100;
  static Certificates certs;
  cert::SigningLibrary library;
  if (!certs.ok || !library.Load(SignerFolder())) {
    state.SkipWithError("signing library or test certificates missing");
    return;
  }
  const std::string pfx_folder = certs.folder + "DEMO000001";
  double worker_rate = 0;
  double raw_rate = 0;
  for (auto _ : state) {
    QuietSession session;
    cert::CertCache cache(platform::SystemClock(), quiet_log, library, session);
    for (int round = 0; round < kRounds; ++round) {
      // Raw: the library alone, back to back, one selection.
      cert::CaCredentials credentials = *cert::MakeCredentials("DEMO000001", pfx_folder, "q6demo");
      std::string out;
      library.SignWithCredentials(credentials, "EMO000001-0-0", &out);  // selects
      auto start = Clock::now();
      for (int i = 0; i < kTokens; ++i) library.SignWithCredentials(credentials, "EMO000001-123456789-1", &out);
      raw_rate = std::max(raw_rate, kTokens / std::chrono::duration<double>(Clock::now() - start).count());

      // Worker: this thread takes every token as soon as it is ready, so
      // the worker always has room to sign the next.
      cache.StartWorker();  // a fresh worker and an empty cache each round
      cache.AddAccountCa("9A95", "0001234", "DEMO000001", pfx_folder, "q6demo");
      cache.TakeSignToken("DEMO000001");  // the first one includes the selection
      start = Clock::now();
      int taken = 0;
      while (taken < kTokens && cache.TakeSignToken("DEMO000001").status == 0) ++taken;
      worker_rate = std::max(worker_rate, taken / std::chrono::duration<double>(Clock::now() - start).count());
    }
    cache.StopWorker();
  }
  state.counters["worker_tokens_per_s"] = worker_rate;
  state.counters["raw_signs_per_s"] = raw_rate;
  state.counters["ratio"] = raw_rate > 0 ? worker_rate / raw_rate : 0;
  std::printf("cert worker: %.0f tokens/s, raw signing: %.0f signatures/s, ratio %.3f (target >= 0.9)\n",
              worker_rate, raw_rate, raw_rate > 0 ? worker_rate / raw_rate : 0);
}
BENCHMARK(BM_WorkerRateAgainstRawSigning)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
