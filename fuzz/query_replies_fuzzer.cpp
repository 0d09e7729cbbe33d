// Feeds the text conversions of the query replies and of the report recall
// with arbitrary answers, no sockets. The first input byte chooses the
// conversion; the rest is the server's answer.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "queries/stock_balance.h"
#include "queries/unsettled_query.h"
#include "reports/report_recall.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (choice % 4) {
    case 0:
      (void)q6::queries::ConvertUnsettledReply(reply);
      break;
    case 1: {
      const std::string_view trimmed = q6::queries::TrimTrailingSpace(reply);
      const std::string_view rest = q6::queries::SkipElFields(trimmed);
      // Both are views into the reply.
      if (trimmed.data() != reply.data() || trimmed.size() > reply.size()) __builtin_trap();
      if (rest.data() < trimmed.data() || rest.data() + rest.size() > trimmed.data() + trimmed.size()) {
        __builtin_trap();
      }
      break;
    }
    case 2: {
      const std::vector<uint8_t> answer(data + 1, data + size);
      const std::optional<std::string> result = q6::reports::RecallResult(answer);
      // A count and whole records, in either form.
      if (result && (result->size() < q6::reports::kRecallCountDigits ||
                     (result->size() - q6::reports::kRecallCountDigits) % q6::reports::kRecalledRecord != 0)) {
        __builtin_trap();
      }
      break;
    }
    default:
      if (q6::reports::RewriteRecallRecord(reply).size() != q6::reports::kRecalledRecord) __builtin_trap();
      break;
  }
  return 0;
}
