#include "reports/report_router.h"

#include "net/reply_decoder.h"
#include "reports/echo_converters.h"

namespace q6::reports {

bool ReportRouter::Takes(int code) const {
  return net::IsPushedReportCode(code) || net::IsDroppedCode(code) ||
         (echo_mode_.load() == 0 && net::IsAcknowledgementCode(code));
}

bool ReportRouter::OnText(const std::string& text) {
  const int code = net::ReplyCode(text);
  if (net::IsPushedReportCode(code)) {
    // Every read of the store hands a record out at kRecordWidth: more of
    // a pushed record is never read, so no more is kept.
    store_.AddResponse(std::string_view(text).substr(0, kRecordWidth));
    return true;
  }
  if (net::IsDroppedCode(code)) return true;
  if (echo_mode_.load() == 0 && net::IsAcknowledgementCode(code)) {
    if (std::optional<std::string> record = ConvertAcknowledgement(text)) store_.AddResponse(*record);
    return true;
  }
  return false;
}

}  // namespace q6::reports
