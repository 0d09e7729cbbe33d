// Feeds the acknowledgement converter with arbitrary texts; the seeds have
// the three acknowledgement lengths, so mutations explore their fields.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reports/echo_converters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> record = q6::reports::ConvertAcknowledgement(text);
  if (record && record->size() != q6::reports::kConvertedRecordLength) __builtin_trap();
  return 0;
}
