/*
 * Samples this process through Linux /proc. Resident memory comes from the VmRSS line of the
 * status file. Threads and open handles are counted as entries in the task and fd folders.
 */
#include "soak/process_usage.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace q6soak {

namespace {
int CountEntries(const char* folder) {
  int n = 0;
  std::error_code ec;
  // An error opening or stepping through the listing ends the count and returns what was counted
  // so far, which is 0 if the folder cannot be opened.
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    ++n;
  return n;
}
}  // namespace

ProcessUsage CurrentUsage() {
  ProcessUsage usage;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) usage.rss_kib = std::stoll(line.substr(6));
  usage.threads = CountEntries("/proc/self/task");
  usage.file_handles = CountEntries("/proc/self/fd") - 1;  // the listing's own handle
  return usage;
}

std::string ThreadNames() {
  std::string names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::ifstream comm(it->path() / "comm");
    std::string name;
    std::getline(comm, name);
    // A thread that ends between the listing and the read adds an empty name.
    names += (names.empty() ? "" : ", ") + name;
  }
  return names;
}

}  // namespace q6soak
