// The result-string and event-handle helpers that go with every export.
#include "api/result.h"
#include "platform/bstr.h"
#include "platform/sync.h"

extern "C" {

Q6_API unsigned int q6_result_length(q6_result s) {
  return q6::platform::ByteStringLength(reinterpret_cast<const char*>(s));
}

Q6_API void q6_free_result(q6_result s) { q6::platform::FreeString(reinterpret_cast<char*>(s)); }

Q6_API void q6_close_event(void* event_handle) { q6::platform::CloseNamedEventHandle(event_handle); }

}  // extern "C"
