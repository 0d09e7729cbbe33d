// Locks and events. Mutex and Event are process-local; NamedEvent can be
// opened by another process under the same name.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace q6::platform {

using Mutex = std::mutex;
using MutexLock = std::lock_guard<std::mutex>;
using UniqueLock = std::unique_lock<std::mutex>;
using RecursiveMutex = std::recursive_mutex;
using CondVar = std::condition_variable;
using SharedMutex = std::shared_mutex;
using ReaderLock = std::shared_lock<std::shared_mutex>;
using WriterLock = std::lock_guard<std::shared_mutex>;

// An event in the Windows sense. An auto-reset event releases one waiter per
// Set and then resets itself; a manual-reset event stays set until Reset.
class Event {
 public:
  enum class Reset { kAuto, kManual };
  explicit Event(Reset mode, bool initially_set = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void ResetEvent();
  // Waits at most timeout_ms (-1: without limit) on the real clock.
  // Returns true when the event was set.
  bool Wait(int64_t timeout_ms);

 private:
  const Reset mode_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_;  // guarded by mutex_
};

// A system-wide auto-reset event that another process can open by name and
// wait on. On Linux it is a POSIX named semaphore ("/" + name with every
// character other than letters, digits, '.', '_' and '-' replaced by '_'),
// held at 0 or 1 so that several Sets before a wait wake the waiter once.
class NamedEvent {
 public:
  // Opens the event of that name, creating it unset when it does not exist.
  // Returns null when neither works.
  static std::unique_ptr<NamedEvent> OpenOrCreate(const std::string& name);
  virtual ~NamedEvent() = default;
  virtual void Set() = 0;
  virtual bool Wait(int64_t timeout_ms) = 0;
  // A new handle for the caller of get_response_evt; closed with
  // CloseNamedEventHandle. Null on failure.
  virtual void* DuplicateHandle() = 0;
};

// Removes the name of an event that this process created with OpenOrCreate,
// so that it does not outlive the process (on Linux a named semaphore is a
// file in /dev/shm that stays until removed). Handles already open, here or
// in other processes, keep working; only opening by name fails afterwards.
// An event that another process created is left to that process. Called
// when the component is unloaded; nothing on Windows, where the system
// removes an event with its last handle.
void RemoveNamedEvent(const std::string& name);

// The object name under which the native object is created (see NamedEvent).
std::string NativeEventName(const std::string& name);
bool WaitNamedEventHandle(void* handle, int64_t timeout_ms);
void CloseNamedEventHandle(void* handle);

}  // namespace q6::platform
