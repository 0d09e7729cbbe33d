#include "reports/report_router.h"

#include "net/reply_decoder.h"
#include "reports/echo_converters.h"

namespace q6::reports {

bool ReportRouter::Takes(int code) const {
  return net::IsPushedReportCode(code) || net::IsDroppedCode(code) ||
         (echo_mode_.load() == 0 && net::IsAcknowledgementCode(code));
}

void ReportRouter::OnText(const std::string& text) {
  const int code = net::ReplyCode(text);
  if (!Takes(code)) return;
  if (net::IsPushedReportCode(code)) {
    // Every read of the store hands a record out at kRecordWidth: more of
    // a pushed record is never read, so no more is kept.
    store_.AddResponse(std::string_view(text).substr(0, kRecordWidth));
  } else if (net::IsAcknowledgementCode(code)) {
    // Taken only while orders do not wait for their echo.
    if (std::optional<std::string> record = ConvertAcknowledgement(text)) store_.AddResponse(*record);
  }
}

}  // namespace q6::reports
