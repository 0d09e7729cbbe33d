/*
 * Runs the four stock exports. Each checks the session, logs the call and takes a sign token for
 * the account, then builds the 156-byte record and sends it behind the token and user id. Only
 * StockOrder2, and StockOrder through it, passes the rate gate, and it does so before taking a
 * token. StockCancel checks argument lengths itself before taking the token. The other exports
 * leave their checks to BuildStockRecord, which runs after the token is taken. Each refusal is
 * logged and returned as the result text.
 */
#include "orders/stock_orders.h"

#include "orders/stock_record.h"
#include "q6/texts.h"

namespace q6::orders {
namespace {

// stock_order2 drops one leading 'S' from the branch.
Arg WithoutLeadingS(const Arg& branch) {
  // Example: "S1234" becomes "1234" and "SS12" becomes "S12"; a missing or empty branch is
  // returned unchanged.
  if (branch && !branch->empty() && branch->front() == 'S') return branch->substr(1);
  return branch;
}

// The change and cancel drop it only from a 5-character branch.
Arg WithoutBranchS(const Arg& branch) {
  // Example: "S1234" becomes "1234", but a 4-character "S123" is kept, unlike in WithoutLeadingS.
  if (branch && branch->size() == 5 && branch->front() == 'S') return branch->substr(1);
  return branch;
}

// Takes the token and logs what the body starts with; nothing on failure
// (the refusal is then in `refusal`).
std::optional<std::string> TakeToken(OrderPorts& ports, const SessionFacts& session, const Arg& branch,
                                     const Arg& account, std::string* refusal) {
  TakenToken taken = ports.tokens.TakeSignToken(TextOf(branch), TextOf(account));
  if (!taken.ok) {
    *refusal = LogRefusal(ports, taken.error);
    return std::nullopt;
  }
  // Only the token's length is logged, never its content.
  LogLine(ports.log, kLogTrace, text::kOrderLogTokenLength, __LINE__, static_cast<int>(taken.token.size()));
  LogLine(ports.log, kLogTrace, text::kOrderLogUserId, __LINE__, session.user_id.c_str());
  // An ok result may still carry an empty token; it is passed on, and the body then starts
  // directly with the user id.
  return std::move(taken.token);
}

std::string BuildAndSend(OrderPorts& ports, const SessionFacts& session, const OrderExport& order,
                         const std::string& token, const StockRecordKind& kind, const StockRecordFields& fields) {
  // The record is checked and built only after the token has been taken.
  Built built = BuildStockRecord(kind, fields, session.login_flag, ports.accounts);
  if (!built.ok()) return LogRefusal(ports, built.refusal());
  // The lease is held until SendAndCompose returns, which keeps the body it points into valid
  // through the send.
  BodyRoom::Lease room = BodyRoom::Take();
  // Every stock export places the whole user id between the token and the record.
  return SendAndCompose(ports, session, order, OrderBody(room, token, session.user_id, UserIdPart::kWhole, built.record()));
}

}  // namespace

std::string StockOrder(OrderPorts& ports, const SessionFacts& session, StockOrderArgs args) {
  // Overwrites whatever time_in_force the caller passed; args is taken by value, so the caller's
  // struct is untouched.
  args.time_in_force = "ROD";
  return StockOrder2(ports, session, args);
}

std::string StockOrder2(OrderPorts& ports, const SessionFacts& session, const StockOrderArgs& a) {
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  LogLine(ports.log, kLogCalls, text::kOrderLogStockOrder, __LINE__, kStockOrder2Export.name,
          Shown(a.buy_sell).c_str(), Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(),
          Shown(a.ord_type).c_str(), Shown(a.price).c_str(), Shown(a.qty).c_str(), Shown(a.price_type).c_str(),
          Shown(a.time_in_force).c_str());
  // A rate refusal returns its text without a refusal log line, and no token has been taken yet.
  if (!RateGateAdmits(ports, TextOf(a.branch), TextOf(a.account))) return text::kOrderRateRefused;
  std::string refusal;
  std::optional<std::string> token = TakeToken(ports, session, a.branch, a.account, &refusal);
  if (!token) return refusal;
  // A new order carries ord_seq "000000", an ord_num of five spaces and pre_order "0"; its branch
  // loses one leading 'S'.
  StockRecordFields fields{a.buy_sell, WithoutLeadingS(a.branch), a.account, a.code, a.price, a.qty,
                           a.ord_type, a.price_type, a.time_in_force, "000000", "     ", "0"};
  return BuildAndSend(ports, session, kStockOrder2Export, *token, kStockNewOrder, fields);
}

std::string StockChange(OrderPorts& ports, const SessionFacts& session, const StockChangeArgs& a) {
  // The call is logged before the session check here, so calls refused for the session still
  // appear in the call log.
  LogLine(ports.log, kLogCalls, text::kOrderLogStockChange, __LINE__, Shown(a.buy_sell).c_str(),
          Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.ord_type).c_str(),
          Shown(a.ord_seq).c_str(), Shown(a.ord_num).c_str(), Shown(a.pre_order).c_str(), Shown(a.price).c_str(),
          Shown(a.price_type).c_str());
  // The stripped branch is used both for the token lookup and for the record.
  Arg branch = WithoutBranchS(a.branch);
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  std::string refusal;
  std::optional<std::string> token = TakeToken(ports, session, branch, a.account, &refusal);
  if (!token) return refusal;
  // The quantity is "0". The caller's price, price_type and time_in_force go through the same
  // price checks as a new order.
  StockRecordFields fields{a.buy_sell, branch, a.account, a.code, a.price, "0",
                           a.ord_type, a.price_type, a.time_in_force, a.ord_seq, a.ord_num, a.pre_order};
  return BuildAndSend(ports, session, kStockChangeExport, *token, kStockChange, fields);
}

std::string StockCancel(OrderPorts& ports, const SessionFacts& session, const StockCancelArgs& a) {
  if (auto refusal = SessionRefusal(session)) return LogRefusal(ports, *refusal);
  LogLine(ports.log, kLogCalls, text::kOrderLogStockCancel, __LINE__, Shown(a.buy_sell).c_str(),
          Shown(a.branch).c_str(), Shown(a.account).c_str(), Shown(a.code).c_str(), Shown(a.ord_type).c_str(),
          Shown(a.ord_seq).c_str(), Shown(a.ord_num).c_str(), Shown(a.pre_order).c_str());
  Arg branch = WithoutBranchS(a.branch);
  // These checks run before the token is taken, so a malformed cancel spends no token. code and
  // pre_order only need to be present.
  if (!HasLength(a.buy_sell, 1) || !HasLength(branch, 4) || !HasLength(a.account, 7) || !HasLength(a.ord_type, 2) ||
      !HasLength(a.ord_seq, 6) || !HasLength(a.ord_num, 5) || !a.code || !a.pre_order) {
    return LogRefusal(ports, text::kOrderLengthWrong);
  }
  std::string refusal;
  std::optional<std::string> token = TakeToken(ports, session, branch, a.account, &refusal);
  if (!token) return refusal;
  // Price and quantity are "0" and price_type is a space, so the price check takes its general
  // branch and writes a zero price. "ROD" passes any ord_type's time-in-force check.
  StockRecordFields fields{a.buy_sell, branch, a.account, a.code, "0", "0",
                           a.ord_type, " ", "ROD", a.ord_seq, a.ord_num, a.pre_order};
  return BuildAndSend(ports, session, kStockCancelExport, *token, kStockCancel, fields);
}

}  // namespace q6::orders
