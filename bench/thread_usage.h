// What each thread of this process has used so far, read from
// /proc/self/task (Linux): its name, processor time, context switches and
// allocations (counting_malloc.h). The order benchmark takes a table before
// and after a phase and reports the difference by thread name.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "counting_malloc.h"

namespace q6::bench {

struct Usage {
  double cpu_us = 0;
  double voluntary = 0;    // context switches: the thread waited
  double involuntary = 0;  // context switches: the thread was preempted
  double allocations = 0;

  Usage& operator+=(const Usage& o) {
    cpu_us += o.cpu_us;
    voluntary += o.voluntary;
    involuntary += o.involuntary;
    allocations += o.allocations;
    return *this;
  }
  Usage operator-(const Usage& o) const {
    return {cpu_us - o.cpu_us, voluntary - o.voluntary, involuntary - o.involuntary, allocations - o.allocations};
  }
  Usage Per(double n) const { return n > 0 ? Usage{cpu_us / n, voluntary / n, involuntary / n, allocations / n} : Usage{}; }
};

// The calling thread's use so far: cheap enough to take around each order.
inline Usage OwnUsage() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  return {static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3,
          static_cast<double>(r.ru_nvcsw), static_cast<double>(r.ru_nivcsw),
          static_cast<double>(AllocationsOfThisThread())};
}

struct ThreadRow {
  std::string name;
  Usage used;
};
using ThreadTable = std::map<int, ThreadRow>;  // by kernel thread id

namespace detail {

inline std::string ReadSmallFile(const std::string& path) {
  char buffer[4096];
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

inline double StatusField(const std::string& status, const char* key) {
  const size_t at = status.find(key);
  return at == std::string::npos ? 0 : std::strtod(status.c_str() + at + std::strlen(key), nullptr);
}

// Another thread's processor clock, as pthread_getcpuclockid makes it from
// the thread id (the kernel's per-thread scheduler clock).
inline double ThreadCpuMicros(int tid) {
  const clockid_t clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6);
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace detail

// Every thread of the process now.
inline ThreadTable TakeThreadTable() {
  ThreadTable table;
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return table;
  while (dirent* entry = ::readdir(tasks)) {
    const int tid = std::atoi(entry->d_name);
    if (tid <= 0) continue;
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    ThreadRow row;
    row.name = detail::ReadSmallFile(dir + "/comm");
    while (!row.name.empty() && (row.name.back() == '\n' || row.name.back() == ' ')) row.name.pop_back();
    const std::string status = detail::ReadSmallFile(dir + "/status");
    row.used.voluntary = detail::StatusField(status, "\nvoluntary_ctxt_switches:");
    row.used.involuntary = detail::StatusField(status, "\nnonvoluntary_ctxt_switches:");
    row.used.cpu_us = detail::ThreadCpuMicros(tid);
    row.used.allocations = static_cast<double>(AllocationsOfThread(tid));
    table[tid] = row;
  }
  ::closedir(tasks);
  return table;
}

// What each thread used between two tables, summed by thread name; a
// thread that started in between counts whole, one that ended is missing.
// keep(tid, name) chooses the threads.
template <typename Keep>
std::map<std::string, Usage> UsedBetween(const ThreadTable& before, const ThreadTable& after, Keep keep) {
  std::map<std::string, Usage> by_name;
  for (const auto& [tid, row] : after) {
    if (!keep(tid, row.name)) continue;
    const auto old = before.find(tid);
    by_name[row.name] += old == before.end() ? row.used : row.used - old->second.used;
  }
  return by_name;
}

}  // namespace q6::bench
