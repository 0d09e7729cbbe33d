/*
 * Wraps text bytes unchanged as a caller-owned result string via the platform byte-string
 * allocator.
 */
#include "api/result.h"

#include "platform/bstr.h"

namespace q6 {

q6_result MakeResult(std::string_view text) {
  return reinterpret_cast<q6_result>(
      platform::AllocByteString(text.data(), static_cast<uint32_t>(text.size())));
}

}  // namespace q6
