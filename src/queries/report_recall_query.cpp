/*
 * Sends the user id as the recall request, takes the raw reply bytes and turns them into the
 * recall result through reports::RecallResult. When the reply is in text form, each record is
 * logged.
 */
#include "queries/report_recall_query.h"

#include "q6/texts.h"
#include "queries/query_steps.h"
#include "reports/report_recall.h"

namespace q6::queries {
namespace {

constexpr QueryExport kRecall{"get_response", net::kTrReportRecall, "TR_GET_RESPONSE"};
constexpr uint32_t kRecallLogReply = kLogTrace | kLogRaw;

}  // namespace

std::string GetResponse(QueryPorts& ports, const QuerySession& session) {
  LogLine(ports.log, kLogRecall, "q6(%d): get_response\r\n", __LINE__);
  if (!session.initialized) return LogRefusal(ports, text::kQueryNotLoggedIn);
  if (!session.cert_verified) return LogRefusal(ports, text::kQueryNotCertified);
  // A session that is not initialised or not certified is refused before anything is sent.
  Exchange reply = SendQuery(ports, kRecall, session.user_id);
  if (!reply.sent) return reply.text;
  std::optional<std::vector<uint8_t>> answer = ports.channel.TakeRawReply(reply.handle);
  // With no raw bytes, or none at all, the awaited reply text is logged and returned unchanged.
  if (!answer || answer->empty()) {
    LogLine(ports.log, kRecallLogReply, "q6(%d): ret[%s]\r\n", __LINE__, reply.text.c_str());
    return reply.text;
  }
  std::optional<std::string> result = reports::RecallResult(*answer);
  if (!result) return LogRefusal(ports, text::kQueryReplyLengthWrong);
  if (reports::IsRecallTextForm(*answer)) {
    // The records follow the count digits, and each step logs one kRecalledRecord-wide slice.
    // substr shortens a final slice that runs past the end.
    for (size_t at = reports::kRecallCountDigits; at < result->size(); at += reports::kRecalledRecord) {
      LogLine(ports.log, kRecallLogReply, "q6(%d): ret[%s]\r\n", __LINE__,
              result->substr(at, reports::kRecalledRecord).c_str());
    }
  }
  return *result;
}

}  // namespace q6::queries
