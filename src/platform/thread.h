// Threads. A Thread runs one function; it must be joined or detached before
// it is destroyed.
#pragma once

#include <functional>
#include <thread>

namespace q6::platform {

#ifdef _WIN32
// On Windows each thread holds a reference to the module that started it and
// drops it as its last act, so that a host's FreeLibrary never unmaps code a
// thread still runs: the library is unloaded only after its last thread ends.
class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> body);
  Thread(Thread&& other) noexcept { *this = std::move(other); }
  Thread& operator=(Thread&& other) noexcept;
  ~Thread() { Detach(); }

  bool Joinable() const { return handle_ != nullptr; }
  void Join();
  static bool IsCurrent(const Thread& t);

 private:
  void Detach();
  void* handle_ = nullptr;
  unsigned id_ = 0;
};
#else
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
#endif

}  // namespace q6::platform
