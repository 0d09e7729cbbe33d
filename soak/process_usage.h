// What this process holds right now: resident memory, threads and open
// file handles (read from /proc; the soak runs on Linux).
#pragma once

#include <cstdint>
#include <string>

namespace q6soak {

struct ProcessUsage {
  int64_t rss_kib = 0;
  int threads = 0;
  int file_handles = 0;
};

ProcessUsage CurrentUsage();
// The names of the process's threads, comma-separated (to tell which one a
// component left behind).
std::string ThreadNames();

}  // namespace q6soak
