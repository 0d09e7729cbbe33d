// Feeds the day and history figure conversions (binary bodies of big-endian
// counts and doubles) with arbitrary bodies; the first input byte chooses
// which.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "queries/account_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> body(data + 1, data + size);
  if (data[0] % 2 == 0) {
    (void)q6::queries::ConvertDayInfo(body);
  } else {
    (void)q6::queries::ConvertHistInfo(body);
  }
  return 0;
}
