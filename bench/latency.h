// How the benchmarks gather and sum up latencies: percentiles, callers on
// threads of their own, and blocks of the component and of a plain-socket
// baseline taken in turn.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace q6::bench {

// Refused orders and failed exchanges are kept as negative values and left
// out here; 0 when nothing is left.
inline double Percentile(std::vector<double> v, double p) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Runs op(thread, i) for i below `each` on each of `threads` threads at
// once; returns every latency it returned and, when asked, the wall time of
// the whole in *seconds.
template <typename Op>
std::vector<double> RunCallers(int threads, int each, Op op, double* seconds = nullptr) {
  std::vector<double> all;
  std::mutex mutex;  // guards all
  std::vector<std::thread> callers;
  const auto t0 = std::chrono::steady_clock::now();
  for (int t = 0; t < threads; ++t) {
    callers.emplace_back([&, t] {
      std::vector<double> mine;
      mine.reserve(each);
      for (int i = 0; i < each; ++i) mine.push_back(op(t, i));
      std::lock_guard<std::mutex> lock(mutex);
      all.insert(all.end(), mine.begin(), mine.end());
    });
  }
  for (std::thread& c : callers) c.join();
  if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return all;
}

// Blocks of `per_block` library() and raw() calls in turn, each returning
// its latency, which keeps both under the same machine load; the counters
// lib_median_us, raw_median_us and their ratio.
template <typename Library, typename Raw>
void CompareMedians(benchmark::State& state, int per_block, Library library, Raw raw) {
  std::vector<double> library_us, raw_us;
  for (auto _ : state) {
    for (int i = 0; i < per_block; ++i) library_us.push_back(library());
    for (int i = 0; i < per_block; ++i) raw_us.push_back(raw());
  }
  const double lib = Percentile(library_us, 0.5), plain = Percentile(raw_us, 0.5);
  state.counters["lib_median_us"] = lib;
  state.counters["raw_median_us"] = plain;
  state.counters["ratio"] = lib / plain;
}

}  // namespace q6::bench
