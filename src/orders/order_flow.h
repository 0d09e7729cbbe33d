// The steps every order export shares: the session pre-checks, the rate
// gate, the request body, the send and the result text in both echo modes.
// Each export's row of kOrderExports names its request code and its
// confirmation text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/reuse_pool.h"
#include "net/tr_codes.h"
#include "orders/args.h"
#include "orders/order_ports.h"

namespace q6::orders {


// What a failed send returns.
enum class SendFailureText {
  kSocketError,        // the transport's failure text
  kSocketErrorSuffix,  // that text followed by ", 送單失敗"
  kSendFailed,         // "送單失敗"
  kServerNoAnswer,     // "伺服器沒回應" (the price-change path)
};

struct OrderExport {
  const char* name;          // also the caller name the send path logs
  uint32_t tr_code;
  const char* confirmation;  // no-wait result: a format with one "%s"
  size_t tail;               // characters of the body shown in it
  SendFailureText failure;
};

inline constexpr size_t kStockTail = 47;
inline constexpr size_t kFuturesTail = 69;

// The id part of the body: most exports append UserId whole; future_order
// and the price changes take its first 10 characters.
enum class UserIdPart { kWhole, kFirstTen };

// The room an order's body is built in, leased from a pool for the call,
// so that bodies cost no allocation in steady state.
struct BodyRoom {
  using Lease = ReusePool<std::string>::Lease;
  static Lease Take();
};

// Token, id part and record, in this order, built in `room`.
const std::string& OrderBody(BodyRoom::Lease& room, std::string_view token, std::string_view user_id,
                             UserIdPart part, std::string_view record);

// The last `n` characters of `body`, or all of it when it is not longer.
std::string_view Tail(std::string_view body, size_t n);

// `format` with its "%s" replaced by `value` (no other conversions, so a
// '%' in the value is shown as it is).
std::string FillFormat(std::string_view format, std::string_view value);

// "尚未登入, 請先初始化" or "未憑證檢驗" when the session cannot order.
std::optional<std::string> SessionRefusal(const SessionFacts& session);

// Rate gate for a new order: finds the account and admits the order into
// its window at the clock's current tick. No account: refused.
bool RateGateAdmits(OrderPorts& ports, std::string_view branch, std::string_view account);

// Sends the body and composes the result: the failure text when the send
// failed; the reply text when echo_mode is 1; otherwise the confirmation
// over the tail of the body.
std::string SendAndCompose(OrderPorts& ports, const SessionFacts& session, const OrderExport& order,
                           const std::string& body);

// The price-change path: one direct send; "伺服器沒回應" when it fails, the
// reply when echo_mode is not 0, "已送出改價，請由主動回報判斷是否成功。" when 0.
std::string SendChangeDirect(OrderPorts& ports, const SessionFacts& session, const char* name,
                             const std::string& body);

// A refusal is logged at the error level and returned.
std::string LogRefusal(OrderPorts& ports, std::string_view message);

// An argument as a log line shows it.
inline std::string Shown(const Arg& arg) { return std::string(TextOf(arg)); }

}  // namespace q6::orders
