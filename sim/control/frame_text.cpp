/*
 * Turns a frame header and its body into one readable line. ReadableRequest names the TR, sequence
 * and sender, then describes the body by TR code. ReadableReply separates pushes (handle 0) from
 * answers, decoding acknowledgements, report records and a few binary information replies. The
 * helpers read fixed-width record fields, big-endian numbers and prices. Displayed bytes pass
 * through PrintableText, so control bytes are escaped and code page 950 becomes UTF-8.
 */
#include "sim/control/frame_text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/control/trace_format.h"
#include "sim/market/order_desk.h"
#include "sim/records/ack_record.h"
#include "sim/records/fo_record.h"
#include "sim/records/order_body.h"
#include "sim/records/record_field.h"
#include "sim/records/report_record.h"
#include "sim/records/stock_record.h"
#include "sim/wire/handle_check.h"
#include "sim/wire/tr_codes.h"

namespace q6sim {
namespace {


// A handle DecodeHandle accepts shows as its client sequence number; any other value shows as
// eight hex digits.
std::string Sequence(uint32_t handle) {
  auto info = DecodeHandle(handle);
  if (info) return "seq " + std::to_string(info->sequence);
  char text[32];
  std::snprintf(text, sizeof text, "handle 0x%08X", handle);
  return text;
}

// Trims the right end of the field, then prints at most 200 bytes of it.
std::string Text(std::string_view cp950) { return PrintableText(TrimRight(cp950), 200); }

std::string Number(double value) {
  char text[64];
  // %.10g keeps up to ten significant digits without trailing zeros, so 2.5 prints as 2.5 and 1e12
  // as 1e+12.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

double DoubleAt(std::string_view bytes, size_t offset) {
  uint64_t bits = 0;
  // Reads eight bytes most significant first and copies the bits into a double; the caller must
  // keep offset + 8 within bytes, as Figures does.
  for (size_t i = 0; i < 8; ++i) bits = bits << 8 | static_cast<unsigned char>(bytes[offset + i]);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The figures, with a run of zeros at the end shown once.
std::string Figures(std::string_view bytes, size_t offset, size_t count) {
  std::vector<double> values;
  for (size_t i = 0; i < count && offset + 8 * (i + 1) <= bytes.size(); ++i) values.push_back(DoubleAt(bytes, offset + 8 * i));
  // Fewer than count values are read when the body runs out. Example: values 1, 0, 2, 0, 0 print
  // as "1, 0, 2, the rest 0"; all zeros print as "the rest 0"; no values give an empty string.
  size_t shown = values.size();
  while (shown > 0 && values[shown - 1] == 0) --shown;
  std::string out;
  for (size_t i = 0; i < shown; ++i) out += (i ? ", " : "") + Number(values[i]);
  if (shown < values.size()) out += std::string(shown ? ", " : "") + "the rest 0";
  return out;
}

std::string Price(std::string_view field, double divisor) {
  // A leading '-' is stripped before the digit check and put back as the sign; a field that is not
  // digits is shown raw in brackets.
  auto digits = DigitsValue(field.substr(field[0] == '-' ? 1 : 0));
  if (!digits) return "[" + std::string(field) + "]";
  // Scales the integer for PriceText: with divisor 10000, "12345" passes 12345 * 100 = 1234500;
  // with 1000 it would pass 12345000.
  return PriceText((field[0] == '-' ? -1 : 1) * *digits * static_cast<int64_t>(1000000 / divisor));
}

std::string OrderRequestText(const FrameHeader& header, std::string_view body) {
  const bool stock = header.tr == kTrStockOrder;
  std::string why;
  // Stock orders accept only the stock record size; futures/options orders accept the future,
  // option and cancel record sizes.
  auto split = stock ? SplitOrderBody(body, UserOfHeader(header), {kStockRecordSize}, &why)
                     : SplitOrderBody(body, UserOfHeader(header),
                                      {kFutureRecordSize, kOptionRecordSize, kFoCancelRecordSize}, &why);
  if (!split) return "[" + PrintableText(body) + "]";
  // Whatever precedes the id and the record is counted as the token, so its length is the body
  // size minus both.
  const size_t token = body.size() - split->id.size() - split->record.size();
  const std::string_view record = split->record;
  // The record layout depends on a login digit this function does not have, so decoding is tried
  // with '1' and then '0'; the first success is described.
  for (char login_digit : {'1', '0'}) {
    auto order = stock ? DecodeStockRecord(record, login_digit, &why) : DecodeFoRecord(record, login_digit, &why);
    if (order) return DescribeOrder(*order) + " (token " + std::to_string(token) + " bytes)";
  }
  return "record not understood (" + why + "): [" + PrintableText(record) + "]";
}

std::string AckText(std::string_view b) {
  using namespace ack_record;
  // The length picks the layout: the stock size selects stock fields, the option size selects
  // futures fields shifted by kOptionShift, and the remaining ack size uses unshifted futures
  // fields.
  const bool stock = b.size() == kStockSize;
  const size_t s = b.size() == kOptionSize ? fo::kOptionShift : 0;
  // at reads the same logical field from whichever layout applies and trims it for display.
  auto at = [&](Field stock_field, Field fo_field) {
    return Text(stock ? stock_field.In(b) : fo::Shifted(fo_field, s).In(b));
  };
  const std::string code(b.substr(0, 2));
  // Code 04, the only other code IsAck admits, prints as REFUSED.
  const char* what = code == "01" ? "accepted" : code == "02" ? "change accepted" : code == "03" ? "cancel accepted"
                                                                                    : "REFUSED";
  std::string out = "acknowledgement " + code + " " + what + ": ";
  out += at(stock::kBranch, fo::kBranch) + "-" + at(stock::kAccount, fo::kAccount) + " " +
         at(stock::kCode, fo::kCode) + " " + (at(stock::kSide, fo::kSide) == "B" ? "buy" : "sell") + " x" +
         std::to_string(DigitsValue(stock ? stock::kQuantity.In(b) : fo::Shifted(fo::kQuantity, s).In(b)).value_or(0));
  out += ", sequence " + at(stock::kSequence, fo::kSequence) + " number " + at(stock::kNumber, fo::kNumber);
  // Quantity, filled and working counts that are not all digits show as 0 rather than failing the
  // line.
  out += ", filled " + std::to_string(DigitsValue(stock ? stock::kFilled.In(b) : fo::Shifted(fo::kFilled, s).In(b)).value_or(0));
  out += " working " + std::to_string(DigitsValue(stock ? stock::kWorking.In(b) : fo::Shifted(fo::kWorking, s).In(b)).value_or(0));
  out += ", status " + at(stock::kStatus, fo::kStatus) + " \"" + at(stock::kMessage, fo::kMessage) + "\"";
  return out;
}

std::string ReportText(std::string_view r) {
  using namespace report_record;
  const std::string type(kRecordType.In(r));
  const char* kind = type == "02" ? "fill" : type == "03" ? "change" : type == "04" ? "cancel" : "record";
  const std::string market_branch(kMarketBranch.In(r));
  // A second market-branch character 'F' selects divisor 1000, so prices are scaled by 1000 rather
  // than 100 before PriceText.
  const double divisor = market_branch.size() > 1 && market_branch[1] == 'F' ? 1000 : 10000;
  // A side whose first two characters are "01" reads as sell; anything else reads as buy.
  std::string out = "report " + std::string(kReplyCode.In(r)) + " " + kind + ": " + Text(kMarketBranch.In(r)) + "-" +
                    Text(kAccount.In(r)) + " number " + Text(kNumber.In(r)) + " " + Text(kCode.In(r)) + " " +
                    (kSide.In(r).substr(0, 2) == "01" ? "sell" : "buy") + " " +
                    std::to_string(DigitsValue(kQuantity.In(r)).value_or(0)) + " at " + Price(kPrice.In(r), divisor) +
                    ", working " + std::to_string(DigitsValue(kWorking.In(r)).value_or(0));
  // Only fills carry a fill id.
  if (type == "02") out += ", fill " + Text(kFillId.In(r));
  return out + " \"" + Text(kMessage.In(r)) + "\"";
}

// A report record the sandbox's market writes: reply code 88..98, record
// type 02 (fill), 03 (change) or 04 (cancel).
bool IsReport(std::string_view r) {
  const std::string type(report_record::kRecordType.In(r));
  // The reply-code test looks only at its first character, '8' or '9'; callers check the record
  // size first, so r is not empty here.
  return r[0] >= '8' && r[0] <= '9' && (type == "02" || type == "03" || type == "04");
}

bool IsAck(std::string_view b) {
  using namespace ack_record;
  // Accepted when the length is one of the three acknowledgement sizes and the body starts with
  // "01" to "04".
  return (b.size() == kStockSize || b.size() == kFutureSize || b.size() == kOptionSize) && b[0] == '0' &&
         b[1] >= '1' && b[1] <= '4';
}

std::string ReplyBodyText(uint32_t tr, std::string_view b) {
  switch (tr) {
    case kTrVersion:
      // Bodies beginning "Error" skip decoding in each case and fall through to the quoted generic
      // form. A version reply holds two big-endian 32-bit numbers, then any remaining bytes as the
      // expiry text.
      if (b.size() >= 8 && b.substr(0, 5) != "Error")
        return "numbers " + std::to_string(ReadBigEndian32(b.data())) + " " + std::to_string(ReadBigEndian32(b.data() + 4)) +
               ", expiry " + (b.size() > 8 ? Text(b.substr(8)) : std::string("none"));
      break;
    case kTrDayInfo:
      // Bytes 0 to 13 are text, bytes 16 to 19 hold a record count, and up to 28 doubles follow
      // from byte 24.
      if (b.size() >= 24 && b.substr(0, 5) != "Error")
        return "[" + Text(b.substr(0, 14)) + "], " + std::to_string(ReadBigEndian32(b.data() + 16)) +
               " record(s): " + Figures(b, 24, 28);
      break;
    case kTrHistoryInfo:
      // Seven doubles from byte 16 end at byte 72, where a 32-bit day count follows; requiring 80
      // bytes covers both.
      if (b.size() >= 80 && b.substr(0, 5) != "Error")
        return "summary " + Figures(b, 16, 7) + "; " + std::to_string(ReadBigEndian32(b.data() + 72)) + " day(s)";
      break;
    case kTrRecall:
      // The first five bytes hold the count as text.
      if (b.size() >= 5 && b.substr(0, 5) != "Error") return Text(b.substr(0, 5)) + " report(s) recalled";
      break;
    case kTrStockOrder:
    case kTrFoOrder:
      // Order replies that are not acknowledgements fall through to the quoted form.
      if (IsAck(b)) return AckText(b);
      break;
    default:
      break;
  }
  // Every case that does not return above ends here.
  if (b.empty()) return "(empty)";
  return "\"" + PrintableText(b, 300) + "\"";
}

}  // namespace

std::string TrName(uint32_t tr) {
  switch (tr) {
    case kTrKeepAlive: return "keep-alive";
    case kTrLogin: return "login";
    case kTrLogout: return "log-out";
    case kTrRecall: return "report recall";
    case kTrFoOrderQuery: return "futures/options order query";
    case kTrDayInfo: return "day information";
    case kTrUnsettled: return "unsettled positions";
    case kTrStockProfit: return "stock profit and loss";
    case kTrReturnedOrders: return "returned orders";
    case kTrStockBalance: return "stock balance";
    case kTrHistoryInfo: return "account history";
    case kTrStockOrder: return "stock order";
    case kTrFoOrder: return "futures/options order";
    case kTrRegistration: return "report registration";
    case kTrCertificate: return "certificate registration";
    case kTrAccounts: return "signed accounts";
    case kTrVersion: return "version check";
    case kTrExam: return "certification test";
    default: return "request";
  }
}

std::string ReadableRequest(const FrameHeader& header, std::string_view body) {
  // An empty user from the header shows as "-".
  std::string out = TrName(header.tr) + " (TR " + std::to_string(header.tr) + ") " + Sequence(header.handle) +
                    " from " + (UserOfHeader(header).empty() ? "-" : UserOfHeader(header)) + ": ";
  switch (header.tr) {
    case kTrKeepAlive:
      return out + (body.empty() ? "(empty)" : "[" + PrintableText(body) + "]");
    case kTrLogin:
      // Only the id area of the login body is printed, and the password is always a fixed "****"
      // whatever its length.
      return out + "user " + Text(body.substr(0, std::min(body.size(), kBodyIdWidth))) + ", password ****";
    case kTrRegistration:
    case kTrCertificate:
      // These TR codes reuse DescribeRequestBody's field layouts.
      return out + DescribeRequestBody(header.tr, body);
    case kTrStockOrder:
    case kTrFoOrder:
      return out + OrderRequestText(header, body);
    default:
      return out + (body.empty() ? "(empty)" : "\"" + Text(body) + "\"");
  }
}

std::string ReadableReply(const FrameHeader& header, std::string_view body) {
  // A push of exactly the report size that passes IsReport is decoded; every other push is quoted
  // as text.
  if (header.handle == 0 && body.size() == report_record::kSize && IsReport(body)) return ReportText(body);
  if (header.handle == 0) return "push: \"" + PrintableText(body, 300) + "\"";
  std::string out = TrName(header.tr) + " (TR " + std::to_string(header.tr) + ") " + Sequence(header.handle) + ": ";
  // A nonzero error code replaces the body description entirely.
  if (header.error_code) return out + "refused with error code " + std::to_string(header.error_code);
  return out + ReplyBodyText(header.tr, body);
}

}  // namespace q6sim
