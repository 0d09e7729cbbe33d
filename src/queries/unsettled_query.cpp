/*
 * Validates a single-account unsettled-positions query and applies the per-account rate limit. It
 * then sends the 61-byte body and puts the reply into the caller's form. An unsent request or an
 * error reply is returned as it is, while 176-byte records get a 14-byte filler appended.
 */
#include "queries/unsettled_query.h"

#include "core/reply_text.h"
#include "platform/clock.h"
#include "q6/texts.h"
#include "queries/fixed_text.h"
#include "queries/query_rate_limit.h"
#include "queries/query_steps.h"

namespace q6::queries {
namespace {

constexpr QueryExport kUnsettled{"fo_unsettled_qry", net::kTrUnsettled, "TR_UNSETTLED_QRY"};

// branch, acct and the two type fields must have exactly their width. group_name is only bounded,
// because the body never sends it.
bool ArgumentsFit(const UnsettledArgs& a) {
  return AtMost(a.group_name, 16) && HasLength(a.branch, 7) && HasLength(a.acct, 7) && HasLength(a.type1, 1) &&
         HasLength(a.type2, 1);
}

}  // namespace

std::string UnsettledBody(const UnsettledArgs& a, std::string_view user_id) {
  return PagingHead(a, user_id)
      .Field("0", 1)  // one account: group queries are not offered
      .Field("", 16)  // the group name is not sent
      .Field("F", 1)
      .Field(TextOf(a.branch), 7)
      .Field(TextOf(a.acct), 7)
      .Field(TextOf(a.type1), 1)
      .Field(TextOf(a.type2), 1)
      .Field("", 1)
      .str();
}

std::string ConvertUnsettledReply(std::string_view reply) {
  if (reply.size() < kUnsettledHead) return text::kQueryReplyLengthWrong;
  const size_t records = reply.size() - kUnsettledHead;
  // The 192-byte form is tested first, so a length that fits both is kept unchanged. Example: 2112
  // record bytes are 11×192 and also 12×176.
  if (records % kUnsettledRecord == 0) return std::string(reply);
  if (records % kUnsettledOldRecord != 0) return text::kQueryReplyLengthWrong;
  std::string out(reply.substr(0, kUnsettledHead));
  // Example: 352 record bytes are 2 old records, so the reserve is 208 + 2×190 = 588.
  out.reserve(kUnsettledHead + records / kUnsettledOldRecord * (kUnsettledOldRecord + kUnsettledOldFiller.size()));
  for (size_t p = kUnsettledHead; p < reply.size(); p += kUnsettledOldRecord) {
    out.append(reply.substr(p, kUnsettledOldRecord));
    out.append(kUnsettledOldFiller);
  }
  return out;
}

std::string FoUnsettledQry(QueryPorts& ports, const QuerySession& session, const UnsettledArgs& a) {
  if (auto refusal = BeginQuery(ports, session, kUnsettled)) return *refusal;
  LogLine(ports.log, kLogCalls, text::kQueryLogUnsettledArgs, "q6", __LINE__, Shown(a.flag).c_str(),
          Shown(a.leng).c_str(), Shown(a.next).c_str(), Shown(a.prev).c_str(), Shown(a.gnbu).c_str(),
          Shown(a.group_name).c_str(), Shown(a.branch).c_str(), Shown(a.acct).c_str(), Shown(a.type1).c_str(),
          Shown(a.type2).c_str(), Shown(a.time_out).c_str());
  if (!ArgumentsFit(a)) return text::kQueryLengthWrong;
  std::optional<AccountRecord> account = ports.accounts.Find(TextOf(a.branch), TextOf(a.acct));
  if (!account) return text::kQueryAccountUnknown;
  // Admit records the time as soon as it passes, including when the gnbu checks below then refuse
  // the query.
  if (!ports.rate_limits.Admit(*account, ports.clock.TickCount64())) return text::kQueryTooFrequent;
  const std::string_view gnbu = TextOf(a.gnbu);
  if (gnbu.empty() || (gnbu[0] != '0' && gnbu[0] != '1')) return text::kQueryGnbuInvalid;
  if (gnbu[0] == '1') return text::kQueryNoGroupQuery;
  const std::string body = UnsettledBody(a, session.user_id);
  LogLine(ports.log, kLogCalls, "%s(%d): fo_unsettled_qry\r\n", "q6", __LINE__);
  Exchange reply = SendQuery(ports, kUnsettled, body);
  // An error reply goes back without the length check or any widening.
  if (!reply.sent || IsErrorReply(reply.text)) return reply.text;
  return ConvertUnsettledReply(reply.text);
}

}  // namespace q6::queries
