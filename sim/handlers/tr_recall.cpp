// Report recall (TR 12415): the reports pushed to the user in this run, in
// the 245-byte text form or the 250-byte record form (recall_form).
#include <string>

#include "sim/market/order_book.h"
#include "sim/handlers/query_check.h"
#include "sim/market/query_records.h"
#include "sim/records/record_field.h"
#include "sim/handlers/tr_handlers.h"

namespace q6sim {

std::optional<Reply> HandleRecall(HandlerContext& context, const Request& request) {
  Reply refusal;
  const User* user = QueryUser(context, &refusal);
  if (!user) return refusal;
  if (request.body != PaddedId(*user))
    return MalformedQuery(context, "report recall body [" + std::string(request.body) + "]");
  const std::vector<std::string> reports = context.book.Reports(user->id);
  const bool records = context.config.recall_as_records;
  std::string body = ZeroPadded(static_cast<int64_t>(reports.size()), 5);
  for (const std::string& r : reports) body += records ? RecallRecord(r) : RecallText(r);
  context.note = "report recall: " + std::to_string(reports.size()) + " report(s) as " + (records ? "records" : "text");
  return Reply{body};
}

}  // namespace q6sim
