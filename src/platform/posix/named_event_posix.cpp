// The named event as a POSIX named semaphore kept at 0 or 1.
#include <errno.h>
#include <fcntl.h>
#include <semaphore.h>
#include <time.h>

#include <cctype>
#include <mutex>
#include <set>

#include "platform/sync.h"

namespace q6::platform {
namespace {

void PostOnce(sem_t* sem) {
  int value = 0;
  // Several sets before a wait wake the waiter once, as an auto-reset event
  // does. A race between two setters can leave the count at 2; the waiter
  // then drains once more and finds nothing, which callers already handle.
  if (sem_getvalue(sem, &value) == 0 && value > 0) return;
  sem_post(sem);
}

bool WaitSem(sem_t* sem, int64_t timeout_ms) {
  if (timeout_ms < 0) {
    while (sem_wait(sem) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += timeout_ms / 1000;
  deadline.tv_nsec += (timeout_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (sem_timedwait(sem, &deadline) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Names of the semaphores this process created: only these are removed at
// unload, so that a process that opened another's event (same load address)
// does not take the name away from its creator.
std::mutex created_mutex;
std::set<std::string>& Created() {  // guarded by created_mutex
  static std::set<std::string>* created = new std::set<std::string>();  // lives through exit
  return *created;
}

class PosixNamedEvent final : public NamedEvent {
 public:
  PosixNamedEvent(sem_t* sem, std::string native) : sem_(sem), native_(std::move(native)) {}
  ~PosixNamedEvent() override { sem_close(sem_); }
  void Set() override { PostOnce(sem_); }
  bool Wait(int64_t timeout_ms) override { return WaitSem(sem_, timeout_ms); }
  void* DuplicateHandle() override {
    sem_t* sem = sem_open(native_.c_str(), 0);
    return sem == SEM_FAILED ? nullptr : sem;
  }

 private:
  sem_t* sem_;
  std::string native_;
};

}  // namespace

std::string NativeEventName(const std::string& name) {
  std::string native = "/";
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    native += (std::isalnum(u) || c == '.' || c == '_' || c == '-') ? c : '_';
  }
  return native;
}

std::unique_ptr<NamedEvent> NamedEvent::OpenOrCreate(const std::string& name) {
  std::string native = NativeEventName(name);
  sem_t* sem = sem_open(native.c_str(), O_CREAT | O_EXCL, 0666, 0);
  if (sem != SEM_FAILED) {
    std::lock_guard<std::mutex> lock(created_mutex);
    Created().insert(native);
  } else {
    sem = sem_open(native.c_str(), O_CREAT, 0666, 0);  // another process made it
  }
  if (sem == SEM_FAILED) return nullptr;
  return std::make_unique<PosixNamedEvent>(sem, native);
}

void RemoveNamedEvent(const std::string& name) {
  std::string native = NativeEventName(name);
  std::lock_guard<std::mutex> lock(created_mutex);
  if (Created().erase(native) > 0) sem_unlink(native.c_str());
}

bool WaitNamedEventHandle(void* handle, int64_t timeout_ms) {
  return handle != nullptr && WaitSem(static_cast<sem_t*>(handle), timeout_ms);
}

void CloseNamedEventHandle(void* handle) {
  if (handle != nullptr) sem_close(static_cast<sem_t*>(handle));
}

}  // namespace q6::platform
