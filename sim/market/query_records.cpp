/*
 * Formats the records the sandbox returns to queries and recalls. It builds an order-query record
 * and an unsettled-position record from a book order, big-endian encodings of numbers, and recall
 * forms of a pushed report. RecallText moves a report's fields into the 245-byte recall layout and
 * turns its ten-character prices into nine characters. RecallRecord builds on RecallText: it
 * compacts that layout and widens each price back to ten characters, padding on the side the
 * client drops. Every field is an offset and a length written into a space-filled string.
 */
#include "sim/market/query_records.h"

#include <cstring>

#include "platform/codepage.h"
#include "sim/wire/frame.h"
#include "sim/records/record_field.h"
#include "sim/records/report_record.h"

namespace q6sim {
namespace {

// 193-byte order-query record.
namespace order_record {
// Fields lie end to end and stop at offset 113, so the remainder of the record stays blank.
constexpr Field kSequence{0, 6};
constexpr Field kNumber{6, 5};
constexpr Field kDate{11, 8};
constexpr Field kTime{19, 6};
constexpr Field kKind{25, 1};
constexpr Field kCode{26, 10};
constexpr Field kCode2{36, 10};
constexpr Field kSide{46, 1};
constexpr Field kSide2{47, 1};
constexpr Field kCombination{48, 1};
constexpr Field kPrice{49, 12};
constexpr Field kPriceType{61, 3};
constexpr Field kQuantity{64, 4};
constexpr Field kFilled{68, 4};
constexpr Field kWorking{72, 4};
constexpr Field kTimeInForce{76, 3};
constexpr Field kPosition{79, 1};
constexpr Field kState{80, 1};
constexpr Field kFillPrice{81, 12};
constexpr Field kStateText{93, 20};
}  // namespace order_record

// 192-byte unsettled-position record.
namespace position {
// Fields stop at offset 63; the rest of the record stays blank.
constexpr Field kBranch{0, 7};
constexpr Field kAccount{7, 7};
constexpr Field kCode{14, 10};
constexpr Field kSide{24, 1};
constexpr Field kQuantity{25, 6};
constexpr Field kPrice{31, 12};
constexpr Field kDate{43, 8};
constexpr Field kNumber{51, 5};
constexpr Field kSequence{56, 6};
constexpr Field kKind{62, 1};
}  // namespace position

// Twelve characters, six integer digits and six decimals, '-' first when
// negative: the futures/options price form.
std::string Price12(int64_t millionths) {
  // Example: 1.5 (1500000) gives "000001500000", and -1.5 gives "-00001500000".
  if (millionths < 0) return "-" + ZeroPadded(-millionths, 11);
  return ZeroPadded(millionths, 12);
}

// The pushed report record, as the recall reads it.
namespace pushed = report_record;

// Recall layout (245): prices of nine characters (five integer digits and
// four decimals) at 14, 75 and 84, where the client's rewrite of the record
// form puts them.
namespace recall {
constexpr Field kKindAndType{0, 4};
constexpr Field kDate{4, 8};
constexpr Field kPrice{14, 9};
constexpr Field kMarketBranch{26, 8};
constexpr Field kAccount{34, 7};
constexpr Field kNumber{41, 5};
constexpr Field kSequence{46, 6};
constexpr Field kCode{52, 10};
constexpr Field kSide{62, 3};
constexpr Field kOrderType{65, 2};
constexpr Field kTimeInForce{67, 3};
constexpr Field kLeg{74, 1};
constexpr Field kOrderPrice{75, 9};
constexpr Field kQuantity{93, 6};
constexpr Field kWorking{99, 6};
constexpr Field kFillId{105, 20};
constexpr Field kStatus{125, 4};
constexpr Field kMessage{129, 60};
constexpr Field kTime{189, 6};
}  // namespace recall

// A ten-character report price (units of 1/10000, or 1/1000 for an 'F'
// branch) as nine characters: five integer digits and four decimals.
std::string RecallPrice(std::string_view price10, bool thousandths) {
  // A field that DigitsValue cannot read counts as zero. A 1/1000 price is multiplied by 10 to
  // reach 1/10000: "0000001500" gives "000015000". For a negative value the sign overwrites the
  // first of the nine digits: "-000001500" gives "-00001500".
  const bool negative = !price10.empty() && price10[0] == '-';
  auto digits = DigitsValue(price10.substr(negative ? 1 : 0));
  int64_t units = digits ? *digits : 0;
  if (thousandths) units *= 10;
  std::string text = ZeroPadded(units, 9);
  if (negative) text[0] = '-';
  return text;
}

}  // namespace

std::string OrderQueryRecord(const BookOrder& o) {
  using namespace order_record;
  const OrderRequest& r = o.order;
  std::string out(kOrderQueryRecordSize, ' ');
  Put(&out, kSequence, o.sequence);
  Put(&out, kNumber, o.number);
  Put(&out, kDate, o.date);
  Put(&out, kTime, o.time);
  Put(&out, kKind, r.product == Product::kOption ? "O" : "F");
  Put(&out, kCode, r.code);
  Put(&out, kCode2, r.code2);
  Put(&out, kSide, std::string(1, r.side));
  Put(&out, kSide2, std::string(1, r.side2));
  Put(&out, kCombination, std::string(1, r.combination));
  Put(&out, kPrice, r.price_field);
  Put(&out, kPriceType, r.price_type);
  Put(&out, kQuantity, ZeroPadded(r.quantity, 4));
  Put(&out, kFilled, ZeroPadded(o.filled, 4));
  Put(&out, kWorking, ZeroPadded(o.working, 4));
  Put(&out, kTimeInForce, r.time_in_force);
  Put(&out, kPosition, r.order_type);
  const bool working = o.state == OrderState::kWorking, filled = o.state == OrderState::kFilled;
  // Working gives "W" and filled gives "F"; every other state gives "C".
  Put(&out, kState, working ? "W" : filled ? "F" : "C");
  Put(&out, kFillPrice, Price12(o.fill_price));
  // The state text is converted from UTF-8 to code page 950, as the record carries it.
  PutText(&out, kStateText, q6::platform::Utf8ToCp950(working ? "委託中" : filled ? "全部成交" : "已刪單"));
  return out;
}

std::string PositionRecord(const BookOrder& o, int leg) {
  using namespace position;
  const OrderRequest& r = o.order;
  std::string out(kPositionRecordSize, ' ');
  Put(&out, kBranch, r.branch);
  Put(&out, kAccount, r.account);
  Put(&out, kCode, leg == 2 ? r.code2 : r.code);
  Put(&out, kSide, std::string(1, leg == 2 ? r.side2 : r.side));
  // The quantity written is the filled amount, and the price is the fill price, not the order's
  // quantity or limit.
  Put(&out, kQuantity, ZeroPadded(o.filled, 6));
  Put(&out, kPrice, Price12(o.fill_price));
  Put(&out, kDate, o.date);
  Put(&out, kNumber, o.number);
  Put(&out, kSequence, o.sequence);
  Put(&out, kKind, r.product == Product::kOption ? "O" : "F");
  return out;
}

std::string BigEndianDouble(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::string out(8, '\0');
  // The byte written first is the most significant, shifted down by 56 bits.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(bits >> (56 - 8 * i));
  return out;
}

std::string BigEndian32(uint32_t value) {
  std::string out(4, '\0');
  WriteBigEndian32(out.data(), value);
  return out;
}

std::string RecallText(std::string_view report) {
  std::string in(report);
  // The report is padded with spaces, or cut, to the report size, so every field read lies inside
  // it.
  in.resize(pushed::kSize, ' ');
  // The market-branch field is the market letter followed by the branch, so index 1 is the
  // branch's first character. This is the same test BuildReport uses to choose 1/1000.
  const bool thousandths = pushed::kMarketBranch.In(in)[1] == 'F';  // the branch's first character
  std::string out(kRecallTextSize, ' ');
  auto copy = [&](Field to, Field from) { Put(&out, to, from.In(in)); };
  copy(recall::kKindAndType, pushed::kKindAndType);
  copy(recall::kDate, pushed::kDate);
  Put(&out, recall::kPrice, RecallPrice(pushed::kPrice.In(in), thousandths));
  copy(recall::kMarketBranch, pushed::kMarketBranch);
  copy(recall::kAccount, pushed::kAccount);
  copy(recall::kNumber, pushed::kNumber);
  copy(recall::kSequence, pushed::kSequence);
  copy(recall::kCode, pushed::kCode);
  copy(recall::kSide, pushed::kSide);
  copy(recall::kOrderType, pushed::kOrderType);
  copy(recall::kTimeInForce, pushed::kTimeInForce);
  copy(recall::kLeg, pushed::kLeg);
  // The order price is read as 1/10000, because BuildReport always writes it that way.
  Put(&out, recall::kOrderPrice, RecallPrice(pushed::kOrderPrice.In(in), false));
  copy(recall::kQuantity, pushed::kQuantity);
  copy(recall::kWorking, pushed::kWorking);
  copy(recall::kFillId, pushed::kFillId);
  copy(recall::kStatus, pushed::kStatus);
  copy(recall::kMessage, pushed::kMessage);
  copy(recall::kTime, pushed::kTime);
  return out;
}

// The client keeps the first nine characters of a ten-character price for
// report kinds 92, 93, 97 and 98 and drops the first for the others (90,
// 91), so the record form pads on the side it drops.
std::string RecallRecord(std::string_view report) {
  const std::string text = RecallText(report);
  // The first two characters are the report's reply code, copied in through kKindAndType.
  const std::string kind = text.substr(0, 2);
  const bool keeps_first_nine = kind == "92" || kind == "93" || kind == "97" || kind == "98";
  // Example: with kind "90", "001005000" becomes "0001005000"; with kind "92" it becomes
  // "0010050000". With kind "90", "-00001500" becomes "-000001500". RecallText writes nothing at
  // offset 84, so that slot widens nine spaces.
  auto price10 = [&](size_t at) {
    std::string nine = text.substr(at, 9);
    if (keeps_first_nine) return nine + "0";
    if (nine[0] == '-') return "-0" + nine.substr(1);  // the client moves a leading '-' into place
    return "0" + nine;
  };
  std::string out(kRecallRecordSize, ' ');
  // The record layout: 0-11 hold kind, type and date, and 12-21 hold the price. 22-23 stay blank.
  // 24-71 take the recall text from 26. 72 holds the leg. 73-82 and 83-92 hold the two other price
  // slots. From 93 on, the recall layout's own offsets are kept.
  out.replace(0, 12, text.substr(0, 12));
  out.replace(12, 10, price10(14));
  out.replace(24, 48, text.substr(26, 48));
  out[72] = text[74];
  out.replace(73, 10, price10(75));
  out.replace(83, 10, price10(84));
  out.replace(93, 152, text.substr(93, 152));
  return out;
}

}  // namespace q6sim
