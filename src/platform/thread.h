// Threads. A Thread runs one function; it must be joined or detached before
// it is destroyed. The component names each of its threads ("q6-log",
// "q6-receive", ...) so that a debugger, top or a benchmark reading
// /proc/self/task tells them apart.
#pragma once

#include <functional>
#include <thread>

namespace q6::platform {

// Names the calling thread. Linux keeps the first 15 bytes; on Windows the
// name is set where the system offers it (Windows 10 and later).
void SetCurrentThreadName(const char* name);

#ifdef _WIN32
// On Windows each thread holds a reference to the module that started it and
// drops it as its last act, so that a host's FreeLibrary never unmaps code a
// thread still runs: the library is unloaded only after its last thread ends.
class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> body);
  // Runs body on a thread named `name` (a string that outlives the thread).
  Thread(const char* name, std::function<void()> body);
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
  // Runs body on a thread named `name` (a string that outlives the thread).
  Thread(const char* name, std::function<void()> body)
      : thread_([name, body = std::move(body)] {
          SetCurrentThreadName(name);
          body();
        }) {}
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
