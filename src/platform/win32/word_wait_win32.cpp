// Word waits on Windows: WaitOnAddress and WakeByAddressAll, looked up in
// the API set that holds them (Synchronization.lib's functions, Windows 8
// and later), so that the component still loads where they are missing;
// there every waiter shares one lock and condition variable, which every
// change notifies.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/word_wait.h"

namespace q6::platform {
namespace {

using WaitOnAddressFn = BOOL(WINAPI*)(volatile VOID*, PVOID, SIZE_T, DWORD);
using WakeByAddressAllFn = VOID(WINAPI*)(PVOID);

struct NativeWaits {
  WaitOnAddressFn wait = nullptr;
  WakeByAddressAllFn wake = nullptr;
};

const NativeWaits& Native() {
  static const NativeWaits native = [] {
    NativeWaits n;
    HMODULE set = LoadLibraryW(L"api-ms-win-core-synch-l1-2-0.dll");
    if (set == nullptr) return n;  // kept loaded for the process's life
    n.wait = reinterpret_cast<WaitOnAddressFn>(
        reinterpret_cast<void*>(GetProcAddress(set, "WaitOnAddress")));
    n.wake = reinterpret_cast<WakeByAddressAllFn>(
        reinterpret_cast<void*>(GetProcAddress(set, "WakeByAddressAll")));
    if (n.wait == nullptr || n.wake == nullptr) n = NativeWaits{};
    return n;
  }();
  return native;
}

// The fallback: one lock and condition variable for every word.
struct SharedWaits {
  std::mutex mutex;
  std::condition_variable changed;
};

SharedWaits& Shared() {
  static SharedWaits* shared = new SharedWaits;  // never destroyed: waits may run at exit
  return *shared;
}

void* Address(const std::atomic<uint32_t>& word) {
  return const_cast<std::atomic<uint32_t>*>(&word);
}

}  // namespace

bool WaitWordChange(const std::atomic<uint32_t>& word, uint32_t seen, int64_t timeout_ms) {
  if (word.load(std::memory_order_acquire) != seen) return true;
  const NativeWaits& native = Native();
  if (native.wait != nullptr) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
      DWORD step = INFINITE;
      if (timeout_ms >= 0) {
        const ULONGLONG spent = GetTickCount64() - start;
        if (spent >= static_cast<ULONGLONG>(timeout_ms)) return false;
        step = static_cast<DWORD>(static_cast<ULONGLONG>(timeout_ms) - spent);
      }
      uint32_t compare = seen;
      if (native.wait(Address(word), &compare, sizeof compare, step)) return true;
      if (GetLastError() != ERROR_TIMEOUT) return true;
      if (word.load(std::memory_order_acquire) != seen) return true;
    }
  }
  SharedWaits& shared = Shared();
  std::unique_lock<std::mutex> lock(shared.mutex);
  auto changed = [&] { return word.load(std::memory_order_acquire) != seen; };
  if (timeout_ms < 0) {
    shared.changed.wait(lock, changed);
    return true;
  }
  return shared.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), changed);
}

void WakeWordWaiters(const std::atomic<uint32_t>& word) {
  const NativeWaits& native = Native();
  if (native.wake != nullptr) {
    native.wake(Address(word));
    return;
  }
  // Taking the lock orders this wake after a waiter's look at the word.
  SharedWaits& shared = Shared();
  { std::lock_guard<std::mutex> lock(shared.mutex); }
  shared.changed.notify_all();
}

bool WordWaitIsNative() { return Native().wait != nullptr; }

}  // namespace q6::platform
