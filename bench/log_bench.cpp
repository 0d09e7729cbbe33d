// What LogWrite costs the calling thread for a typical order line, as
// shipped (log file open, writer thread running, no debugger copy), and
// with the debugger copy on (the platform's DebugOutput, syslog on Linux)
// for comparison. Each call is timed on its own.
//
// Figures (counters): median_us and p99_us per call; allocs_per_line, the
// heap allocations made on the calling thread per line (0 in steady state).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "log/log.h"
#include "platform/clock.h"
#include "platform/debug_output.h"

// Counts heap allocations made by the calling thread while counting is on:
// the bench executable's malloc stands in for the C library's.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);
namespace {
thread_local bool counting = false;
thread_local size_t allocations = 0;
}  // namespace
extern "C" void* malloc(size_t n) noexcept {
  if (counting) ++allocations;
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) noexcept {
  if (counting) ++allocations;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) noexcept {
  if (counting) ++allocations;
  return __libc_realloc(p, n);
}
extern "C" void free(void* p) noexcept { __libc_free(p); }

namespace {

using namespace q6;
using Clock = std::chrono::steady_clock;

constexpr int kLinesPerRun = 100000;  // keeps the log file near 15 MB a run

void WriteOrderLines(benchmark::State& state, OperationLog::DebugSink sink) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("q6_log_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  OperationLog log(platform::SystemClock(), std::move(sink));
  if (!log.Open("A123456789", folder.string())) {
    state.SkipWithError("cannot open the log");
    return;
  }
  std::vector<double> micros;
  micros.reserve(kLinesPerRun);
  size_t lines = 0;
  // Warm the free pool and the queue's slots with one burst of the same
  // size, as a running session has them after its first busy moment.
  for (int i = 0; i < kLinesPerRun; ++i) log.Write(kLogCalls, "q6(%d): warm %d\r\n", __LINE__, i);
  log.WaitUntilWritten();
  allocations = 0;
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerRun; ++i) {
      counting = true;
      const auto start = Clock::now();
      log.Write(kLogCalls,
                "q6(%d): stock_order2(%s, %s, %s, %s, %s, %s, %s, %s, %s, %s)\r\n", __LINE__,
                "9A95", "0001234", "2330", "B", "00001", "0000580.00", "0", "R", "I", "A123456789");
      const auto end = Clock::now();
      counting = false;
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    lines += kLinesPerRun;
    state.PauseTiming();
    log.WaitUntilWritten();  // the writer keeps up between runs, as it does between orders
    state.ResumeTiming();
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["allocs_per_line"] = static_cast<double>(allocations) / static_cast<double>(lines);
  state.SetItemsProcessed(static_cast<int64_t>(lines));
  log.Stop();
  std::filesystem::remove_all(folder);
}

void BM_LogWriteAsShipped(benchmark::State& state) { WriteOrderLines(state, nullptr); }
void BM_LogWriteWithDebuggerCopy(benchmark::State& state) {
  WriteOrderLines(state, [](const char* text) { q6::platform::DebugOutput(text); });
}

BENCHMARK(BM_LogWriteAsShipped)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LogWriteWithDebuggerCopy)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
