/*
 * Builds the fixed-width records the sandbox sends about orders: the acknowledgement that answers
 * an order request, and a report record for each fill, change or cancel. BuildAcknowledgement
 * picks the stock layout or the shared futures/options layout by the order's product. BuildReport
 * fills one layout for every product, taking its reply code from product and kind. Each builder
 * starts from a space-filled string of the record's size and writes fields at fixed offsets, so a
 * field that is never written stays blank.
 */
#include "sim/market/order_reply.h"

#include "sim/records/ack_record.h"
#include "sim/records/record_field.h"
#include "sim/records/report_record.h"

namespace q6sim {
namespace {

// The code the client named: a futures spread as "AAAXY/ZW".
std::string DisplayCode(const OrderRequest& o) {
  // For a futures spread the second code loses its first three characters, so "TXFA7" and "TXFB7"
  // show as "TXFA7/B7"; options and one-leg futures show the first code alone.
  if (o.product == Product::kFuture && !o.code2.empty()) return o.code + "/" + o.code2.substr(3);
  return o.code;
}

std::string StockAck(const AckContent& a) {
  using namespace ack_record::stock;
  const OrderRequest& o = a.order.order;
  std::string out(ack_record::kStockSize, ' ');
  Put(&out, kReplyCode, a.reply_code);
  Put(&out, kMarket, "S");
  Put(&out, kBranch, o.branch);
  Put(&out, kAccount, o.account);
  Put(&out, kCode, o.code);
  Put(&out, kPrice, o.price_field);
  Put(&out, kQuantity, ZeroPadded(o.quantity, 6));
  Put(&out, kSequence, a.order.sequence);
  Put(&out, kDate, DateDigits(a.now));
  Put(&out, kOrderType, o.order_type);
  Put(&out, kFilled, ZeroPadded(a.order.filled, 6));
  Put(&out, kTime, TimeDigits(a.now));
  Put(&out, kNumber, a.order.number);
  Put(&out, kTimeInForce, o.time_in_force);
  Put(&out, kWorking, ZeroPadded(a.order.working, 6));
  Put(&out, kSide, std::string(1, o.side));
  Put(&out, kPriceType, o.price_type);
  // The flag is "1" only when the price type is "0"; every other price type gives "2".
  Put(&out, kMarketFlag, o.price_type == "0" ? "1" : "2");
  // Only the second character of the function code is written: function "01" writes "1".
  Put(&out, kFunction, a.function.substr(1, 1));
  Put(&out, kStatus, a.status);
  PutText(&out, kMessage, a.message);
  Put(&out, kSellFirst, std::string(1, o.sell_first));
  return out;
}

std::string FoAck(const AckContent& a) {
  using namespace ack_record::fo;
  const OrderRequest& o = a.order.order;
  const bool option = o.product == Product::kOption;
  // Options carry two extra fields (call/put and second side) before the price type, so every
  // later field moves by kOptionShift and the record takes the option size. Futures use a shift of
  // 0.
  const size_t s = option ? kOptionShift : 0;
  std::string out(option ? ack_record::kOptionSize : ack_record::kFutureSize, ' ');
  Put(&out, kReplyCode, a.reply_code);
  Put(&out, kMarket, "F");
  Put(&out, kBranch, o.branch);
  Put(&out, kAccount, o.account);
  Put(&out, kKind, option ? "O" : "F");
  Put(&out, kCode, DisplayCode(o));
  Put(&out, kCombination, std::string(1, o.combination));
  Put(&out, kSide, std::string(1, o.side));
  Put(&out, kPrice, o.price_field);
  if (option) {
    Put(&out, kOptionCallPut, std::string(1, CallPutOf(o.code)));
    Put(&out, kOptionSide2, std::string(1, o.side2));
  }
  Put(&out, Shifted(kPriceType, s), o.price_type);
  // Futures and options quantities take four digits here, where the stock record takes six.
  Put(&out, Shifted(kQuantity, s), ZeroPadded(o.quantity, 4));
  Put(&out, Shifted(kNumber, s), a.order.number);
  Put(&out, Shifted(kSequence, s), a.order.sequence);
  Put(&out, Shifted(kTimeInForce, s), o.time_in_force);
  Put(&out, Shifted(kPosition, s), o.order_type);
  Put(&out, Shifted(kFilled, s), ZeroPadded(a.order.filled, 4));
  Put(&out, Shifted(kWorking, s), ZeroPadded(a.order.working, 4));
  Put(&out, Shifted(kDate, s), DateDigits(a.now));
  Put(&out, Shifted(kTime, s), TimeDigits(a.now));
  Put(&out, Shifted(kFunction, s), a.function.substr(1, 1));
  Put(&out, Shifted(kStatus, s), a.status);
  PutText(&out, Shifted(kMessage, s), a.message);
  return out;
}

// A price in units of 1/divisor, ten characters, '-' first when negative.
std::string ScaledPrice(int64_t millionths, int64_t divisor) {
  int64_t units = millionths / (1000000 / divisor);
  // A negative value keeps the width of ten with nine digits after the sign: -1.5 at divisor 1000
  // gives "-000001500".
  if (units < 0) return "-" + ZeroPadded(-units, 9);
  return ZeroPadded(units, 10);
}

const char* ReportCode(Product product, ReportKind kind) {
  const bool fill = kind == ReportKind::kFill;
  switch (product) {
    case Product::kStock: return fill ? "90" : "91";
    case Product::kFuture: return fill ? "92" : "93";
    case Product::kOption: return fill ? "97" : "98";
  }
  // Reached only for a product value outside the three enumerators, since the switch has no
  // default.
  return "90";
}

}  // namespace

std::string BuildAcknowledgement(const AckContent& ack) {
  return ack.order.order.product == Product::kStock ? StockAck(ack) : FoAck(ack);
}

std::string BuildReport(const ReportContent& r) {
  using namespace report_record;
  const OrderRequest& o = r.order.order;
  // Leg 2 reports the second leg's code and side; legs 0 and 1 report the first leg's.
  const bool leg2 = r.leg == 2;
  std::string out(report_record::kSize, ' ');
  Put(&out, kReplyCode, ReportCode(o.product, r.kind));
  Put(&out, kRecordType, r.kind == ReportKind::kFill ? "02" : r.kind == ReportKind::kChange ? "03" : "04");
  Put(&out, kDate, DateDigits(r.now));
  const std::string market_branch = (o.product == Product::kStock ? "S" : "F") + o.branch;
  Put(&out, kMarketBranch, market_branch);
  Put(&out, kAccount, o.account);
  Put(&out, kNumber, r.order.number);
  Put(&out, kSequence, r.order.sequence);
  Put(&out, kCode, leg2 ? o.code2 : o.code);
  const char side = leg2 ? o.side2 : o.side;
  // 'S' becomes "01" and 'B' becomes "02"; any other side leaves the field blank.
  Put(&out, kSide, side == 'S' ? "01" : side == 'B' ? "02" : "");
  Put(&out, kOrderType, o.order_type);
  // The client divides the price by 1000 when the branch starts with 'F'.
  Put(&out, kPrice, ScaledPrice(r.price, market_branch.size() > 1 && market_branch[1] == 'F' ? 1000 : 10000));
  // The order's own price always uses 1/10000, whatever the branch.
  Put(&out, kOrderPrice, ScaledPrice(o.price, 10000));
  Put(&out, kTimeInForce, o.time_in_force);
  Put(&out, kQuantity, ZeroPadded(r.quantity, 6));
  Put(&out, kWorking, ZeroPadded(r.order.working, 6));
  Put(&out, kFillId, r.fill_id);
  Put(&out, kStatus, "0000");
  PutText(&out, kMessage, r.message);
  // A one-leg order gets a blank leg field; legs 1 and 2 are written as digits.
  Put(&out, kLeg, r.leg == 0 ? " " : std::to_string(r.leg));
  Put(&out, kTime, TimeDigits(r.now));
  return out;
}

}  // namespace q6sim
