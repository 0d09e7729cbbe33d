// The named event as a kernel event object that another process opens with
// OpenEventA under the same name.
#include <windows.h>

#include "platform/sync.h"

namespace q6::platform {
namespace {

bool WaitHandle(HANDLE handle, int64_t timeout_ms) {
  // -1 waits without limit; a timeout as large as INFINITE is held one below it so it never turns
  // into an endless wait, and 5000 passes as 5000.
  DWORD limit = timeout_ms < 0 ? INFINITE
                : timeout_ms >= static_cast<int64_t>(INFINITE) ? INFINITE - 1
                                                               : static_cast<DWORD>(timeout_ms);
  // Only WAIT_OBJECT_0 counts; a time-out, an abandoned wait or a failure all give false.
  return WaitForSingleObject(handle, limit) == WAIT_OBJECT_0;
}

class WindowsNamedEvent final : public NamedEvent {
 public:
  explicit WindowsNamedEvent(HANDLE event) : event_(event) {}
  // The object owns its handle and closes it when destroyed.
  ~WindowsNamedEvent() override { CloseHandle(event_); }
  void Set() override { SetEvent(event_); }
  bool Wait(int64_t timeout_ms) override { return WaitHandle(event_, timeout_ms); }
  void* DuplicateHandle() override {
    HANDLE copy = nullptr;
    HANDLE self = GetCurrentProcess();
    // The copy lives in this process with the same access and must be closed with
    // CloseNamedEventHandle.
    if (!::DuplicateHandle(self, event_, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      return nullptr;
    }
    return copy;
  }

 private:
  HANDLE event_;
};

}  // namespace

std::string NativeEventName(const std::string& name) { return name; }

std::unique_ptr<NamedEvent> NamedEvent::OpenOrCreate(const std::string& name) {
  // Opening first lets this process share an event another process created; CreateEventA with
  // FALSE, FALSE makes an auto-reset event that starts unset.
  HANDLE event = OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str());
  if (event == nullptr) event = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
  if (event == nullptr) return nullptr;
  return std::make_unique<WindowsNamedEvent>(event);
}

// The system removes an event with its last handle.
void RemoveNamedEvent(const std::string&) {}

bool WaitNamedEventHandle(void* handle, int64_t timeout_ms) {
  // A null handle gives false without waiting.
  return handle != nullptr && WaitHandle(static_cast<HANDLE>(handle), timeout_ms);
}

void CloseNamedEventHandle(void* handle) {
  if (handle != nullptr) CloseHandle(static_cast<HANDLE>(handle));
}

}  // namespace q6::platform
