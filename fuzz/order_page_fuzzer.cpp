// Feeds the order-query page reader with arbitrary pages: every record it
// finds lies within the page, at most one record wide.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "queries/order_query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const q6::queries::OrderPage page = q6::queries::ReadOrderPage(reply);
  for (std::string_view record : page.records) {
    if (record.size() > q6::queries::kOrderRecord || record.data() < reply.data() ||
        record.data() + record.size() > reply.data() + reply.size()) {
      __builtin_trap();
    }
  }
  return 0;
}
