// The response store: reports the server pushes (and acknowledgements turned
// into report records while orders do not wait for their echo) wait here, in
// arrival order, until the client program takes them. Every addition signals
// a system-wide named event so that the client can wait instead of polling.
//
// Threading: the receive thread adds, client threads read and remove; every
// access to the queue is made under mutex_. A read that finds the store
// non-empty removes the record under the same hold of the lock, so two
// consumers never race for one record. The store lock is never held together
// with the log lock: lines are logged before or after the locked section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "log/log.h"
#include "platform/sync.h"

namespace q6::reports {

// Every exported read hands records out at this width.
inline constexpr size_t kRecordWidth = 246;

// The report event's name: "Global\q6rsp" and the low 32 bits of the module
// handle as eight upper-case hexadecimal digits, so that every process that
// loads the component at the same address shares one event.
std::string ReportEventName(uintptr_t module_handle);

// A record cut or padded with spaces to kRecordWidth characters; a zero
// byte ends the record early.
std::string FitRecord(std::string_view record);

class ResponseStore {
 public:
  // event_name is asked once, on the first use of the event: the name
  // depends on the module handle, which is known only once the library has
  // been loaded.
  ResponseStore(OperationLog& log, std::function<std::string()> event_name);
  ResponseStore(const ResponseStore&) = delete;
  ResponseStore& operator=(const ResponseStore&) = delete;

  // AddResponse: appends a copy of the text and signals the event. A store
  // whose event could not be made still stores.
  void AddResponse(std::string_view text);

  // check_response_buffer: whether at least one record waits.
  bool HasRecords();
  // fifo_response: removes the oldest record and writes it fitted to
  // kRecordWidth characters and a terminator into buffer (kRecordWidth + 1
  // bytes). Returns kRecordWidth, or 0 (buffer untouched, nothing removed)
  // when the store is empty or buffer is null.
  int Fifo(char* buffer);
  // timer_response_log: the oldest record, removed and fitted; nothing when
  // the store is empty.
  std::optional<std::string> TakeOldestFitted();
  // get_response_log: every record fitted and joined, oldest first, leaving
  // the store as it was; nothing when the store is empty.
  std::optional<std::string> AllFitted();

  // The event's name (whether or not the event could be made).
  const std::string& EventName();
  // A new handle to the event for the client (closed with
  // platform::CloseNamedEventHandle); null when there is no event.
  void* DuplicateEventHandle();

 private:
  OperationLog& log_;
  struct Taken {
    std::string record;
    size_t count_before;  // records in the store just before the removal
  };

  platform::NamedEvent* Event();  // made on first use; null if it cannot be
  std::optional<Taken> TakeOldest();

  std::function<std::string()> event_name_source_;
  std::once_flag event_once_;
  std::string event_name_;                       // set once under event_once_
  std::unique_ptr<platform::NamedEvent> event_;  // set once under event_once_

  platform::Mutex mutex_;           // the store lock: guards records_
  std::deque<std::string> records_;  // oldest first
};

}  // namespace q6::reports
