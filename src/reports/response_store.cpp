/*
 * Holds pushed report records in a mutex-guarded deque and hands them out fitted to 246
 * characters. An addition logs, then appends under the lock and sets a named event, which is
 * opened once on first use from a name supplied by the constructor's callback. A read either
 * removes the oldest record (Fifo and TakeOldestFitted, both through TakeOldest) or copies all of
 * them (AllFitted). Logging and fitting happen outside the lock.
 */
#include "reports/response_store.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "log/log.h"

namespace q6::reports {

std::string ReportEventName(uintptr_t module_handle) {
  char name[32];
  // The cast keeps the handle's low 32 bits, and "%08X" always prints eight digits, so the name is
  // 20 characters and fits the 32-byte buffer.
  std::snprintf(name, sizeof name, "Global\\q6rsp%08X", static_cast<uint32_t>(module_handle));
  return name;
}

std::string FitRecord(std::string_view record) {
  // With no zero byte, find returns npos and the whole record is kept.
  std::string_view text = record.substr(0, record.find('\0'));  // a zero byte ends the record
  std::string fitted(text.substr(0, kRecordWidth));
  fitted.resize(kRecordWidth, ' ');
  return fitted;
}

ResponseStore::ResponseStore(OperationLog& log, std::function<std::string()> event_name)
    : log_(log), event_name_source_(std::move(event_name)) {}

platform::NamedEvent* ResponseStore::Event() {
  // call_once runs the name callback and the event creation once, even when the receive thread and
  // a client thread ask at the same moment. A failed creation leaves event_ null from then on.
  std::call_once(event_once_, [this] {
    event_name_ = event_name_source_();
    event_ = platform::NamedEvent::OpenOrCreate(event_name_);
  });
  return event_.get();
}

const std::string& ResponseStore::EventName() {
  Event();
  return event_name_;
}

void* ResponseStore::DuplicateEventHandle() {
  platform::NamedEvent* event = Event();
  return event ? event->DuplicateHandle() : nullptr;
}

void ResponseStore::AddResponse(std::string_view text) {
  std::string record(text);
  log_.Write(kLogRaw, "response(%d): AddResponse(%d) %s\r\n", __LINE__, static_cast<int>(record.size()),
           record.c_str());
  // The event is fetched before the store lock is taken, so its first-use creation never runs
  // while mutex_ is held.
  platform::NamedEvent* event = Event();
  platform::MutexLock lock(mutex_);
  records_.push_back(std::move(record));
  // Signalled while the lock is held, so a consumer woken by it finds the
  // record already there.
  if (event != nullptr) event->Set();
}

bool ResponseStore::HasRecords() {
  size_t count;
  {
    platform::MutexLock lock(mutex_);
    count = records_.size();
  }
  // Only a backlog of two or more records is logged.
  if (count >= 2) {
    log_.Write(kLogTrace, "response(%d): check_response_buf, size=%d\r\n", __LINE__, static_cast<int>(count));
  }
  return count > 0;
}

std::optional<ResponseStore::Taken> ResponseStore::TakeOldest() {
  platform::MutexLock lock(mutex_);
  if (records_.empty()) return std::nullopt;
  // count_before is the size before pop_front, so taking the last record logs size=1.
  Taken taken{std::move(records_.front()), records_.size()};
  records_.pop_front();
  return taken;
}

int ResponseStore::Fifo(char* buffer) {
  if (buffer == nullptr) return 0;
  std::optional<Taken> taken = TakeOldest();
  if (!taken) return 0;
  log_.Write(kLogTrace, "response(%d): fifo_response, size=%d\r\n", __LINE__, static_cast<int>(taken->count_before));
  // The caller's buffer size is unknown; the width every other read uses is
  // the only one a caller can be expected to have room for.
  std::string fitted = FitRecord(taken->record);
  // buffer must have room for kRecordWidth + 1 bytes: 246 characters plus the terminator written
  // at index 246.
  std::memcpy(buffer, fitted.data(), kRecordWidth);
  buffer[kRecordWidth] = '\0';
  return static_cast<int>(kRecordWidth);
}

std::optional<std::string> ResponseStore::TakeOldestFitted() {
  std::optional<Taken> taken = TakeOldest();
  if (!taken) return std::nullopt;
  log_.Write(kLogTrace, "response(%d): timer_response_log, size=%d\r\n", __LINE__,
           static_cast<int>(taken->count_before));
  return FitRecord(taken->record);
}

std::optional<std::string> ResponseStore::AllFitted() {
  std::vector<std::string> copies;
  {
    platform::MutexLock lock(mutex_);
    // The records are copied under the lock and fitted afterwards, so the receive thread waits
    // only for the copy.
    copies.assign(records_.begin(), records_.end());
  }
  if (copies.empty()) return std::nullopt;
  std::string joined;
  joined.reserve(copies.size() * kRecordWidth);
  for (const std::string& record : copies) joined += FitRecord(record);
  return joined;
}

}  // namespace q6::reports
