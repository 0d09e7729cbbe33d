// Threads started with _beginthreadex. Each one holds a reference to the
// module whose code it runs and ends with FreeLibraryAndExitThread, so a
// library unloaded by its host stays mapped until its last thread is gone;
// the process-detach step then never has threads to wait for.
#include <windows.h>
#include <process.h>

#include <cstdlib>
#include <memory>

#include "platform/thread.h"

namespace q6::platform {
namespace {

struct Start {
  std::function<void()> body;
  HMODULE module = nullptr;  // the reference this thread drops at its end
};

// The module that contains this code, with one more reference; null for the
// program itself (which is never unloaded).
HMODULE ReferenceOwnModule() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCSTR>(&ReferenceOwnModule), &module)) {
    return nullptr;
  }
  if (module == GetModuleHandleA(nullptr)) {
    FreeLibrary(module);
    return nullptr;
  }
  return module;
}

unsigned __stdcall Run(void* argument) {
  HMODULE module;
  {
    std::unique_ptr<Start> start(static_cast<Start*>(argument));
    module = start->module;
    start->body();
  }
  if (module != nullptr) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

void SetCurrentThreadName(const char* name) {
  // SetThreadDescription exists from Windows 10 (1607) on: looked up, so
  // that the component still loads on older systems.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetThreadDescription")));
  if (set_description == nullptr || name == nullptr) return;
  wchar_t wide[64];
  size_t i = 0;
  for (; name[i] != '\0' && i + 1 < sizeof wide / sizeof wide[0]; ++i) {
    wide[i] = static_cast<unsigned char>(name[i]);  // thread names are ASCII
  }
  wide[i] = L'\0';
  set_description(GetCurrentThread(), wide);
}

Thread::Thread(const char* name, std::function<void()> body)
    : Thread([name, body = std::move(body)] {
        SetCurrentThreadName(name);
        body();
      }) {}

Thread::Thread(std::function<void()> body) {
  auto start = std::make_unique<Start>();
  start->body = std::move(body);
  start->module = ReferenceOwnModule();
  HMODULE module = start->module;
  uintptr_t handle = _beginthreadex(nullptr, 0, Run, start.get(), 0, &id_);
  if (handle == 0) {
    if (module != nullptr) FreeLibrary(module);
    std::abort();  // as std::thread does when no thread can be started
  }
  start.release();
  handle_ = reinterpret_cast<void*>(handle);
}

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    Detach();
    handle_ = other.handle_;
    id_ = other.id_;
    other.handle_ = nullptr;
    other.id_ = 0;
  }
  return *this;
}

void Thread::Join() {
  if (handle_ == nullptr || id_ == GetCurrentThreadId()) return;
  WaitForSingleObject(static_cast<HANDLE>(handle_), INFINITE);
  Detach();
}

bool Thread::IsCurrent(const Thread& t) { return t.handle_ != nullptr && t.id_ == GetCurrentThreadId(); }

void Thread::Detach() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  id_ = 0;
}

}  // namespace q6::platform
