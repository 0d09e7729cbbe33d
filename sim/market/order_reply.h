// What the sandbox sends about orders: the acknowledgement that answers an
// order request (149 bytes for stock, 184 for futures, 189 for options) and
// the 223-byte report records it pushes afterwards (fills, changes,
// cancels). Pure. The layouts put every field where the client's
// acknowledgement parser, its echo converters and its report parser read.
#pragma once

#include <string>

#include "platform/clock.h"
#include "sim/market/order_book.h"
#include "sim/records/ack_record.h"

namespace q6sim {

// Reply codes of acknowledgements.
inline constexpr char kAckNew[] = "01";
inline constexpr char kAckChange[] = "02";
inline constexpr char kAckCancel[] = "03";
inline constexpr char kAckRefused[] = "04";

struct AckContent {
  std::string reply_code;      // kAck...
  BookOrder order;             // the order as it now stands (a refused request: its own fields)
  std::string function;        // the request's function code
  std::string status;          // digits: "00"/"0000" accepted, else a refusal code
  std::string message;         // code page 950
  q6::platform::LocalTime now;
};

// Stock acknowledgement, or futures/options by the order's product.
std::string BuildAcknowledgement(const AckContent& ack);

enum class ReportKind { kFill, kChange, kCancel };

struct ReportContent {
  ReportKind kind = ReportKind::kFill;
  BookOrder order;             // after the event
  int leg = 0;                 // 0 one leg; 1 or 2 for two-leg orders
  int64_t price = 0;           // millionths: the fill price, or the order's price
  int quantity = 0;            // filled, or taken off by a cancel
  std::string fill_id;         // fills: "F" and digits
  std::string message;         // code page 950
  q6::platform::LocalTime now;
};

// Reply codes: stock 90 fill / 91 change or cancel, futures 92 / 93,
// options 97 / 98. Record type: "02" fill, "03" change, "04" cancel.
std::string BuildReport(const ReportContent& report);

}  // namespace q6sim
