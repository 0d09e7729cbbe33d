// Threads. A Thread runs one function; it must be joined or detached before
// it is destroyed.
#pragma once

#include <functional>
#include <thread>

namespace q6::platform {

class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> body) : thread_(std::move(body)) {}
  Thread(Thread&&) = default;
  Thread& operator=(Thread&&) = default;
  ~Thread() { if (thread_.joinable()) thread_.detach(); }

  bool Joinable() const { return thread_.joinable(); }
  void Join() { if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join(); }
  static bool IsCurrent(const Thread& t) { return t.thread_.get_id() == std::this_thread::get_id(); }

 private:
  std::thread thread_;
};

}  // namespace q6::platform
