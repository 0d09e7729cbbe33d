// The table of request handlers: one function per TR code, each in its own
// tr_<name>.cpp file, listed once in tr_table.cpp. A handler sees the
// configuration and the connection's session and returns the reply body (or
// no reply at all); the connection frames, delays, breaks and compresses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "sim/settings/config.h"
#include "sim/wire/frame.h"
#include "sim/wire/tr_codes.h"
#include "sim/market/order_desk.h"
#include "sim/handlers/session.h"

namespace q6sim {

struct Request {
  const FrameHeader& header;
  std::string_view body;
};

struct Reply {
  std::string body;              // code page 950 / raw bytes
  uint32_t error_code = 0;       // header offset 44
  bool never_compress = false;   // the client reads this reply straight off the socket
};

class Market;
class OrderBook;
struct UserReport;

struct HandlerContext {
  const Config& config;
  Session& session;
  OrderBook& book;
  Market& market;
  q6::platform::LocalTime now;
  // A readable note for the trace (ASCII or UTF-8), e.g. why a login was refused.
  std::string note;
  // What the request breaks in the protocol (a malformed record), readable;
  // recorded as violations in strict mode.
  std::vector<std::string> violations;
  // Report records to push after the reply.
  std::vector<UserReport> reports;
};

using TrHandler = std::optional<Reply> (*)(HandlerContext& context, const Request& request);

// The handler for tr, or null: the server then sends its generic reply.
TrHandler FindHandler(uint32_t tr);

std::optional<Reply> HandleKeepAlive(HandlerContext& context, const Request& request);
std::optional<Reply> HandleLogin(HandlerContext& context, const Request& request);
std::optional<Reply> HandleLogout(HandlerContext& context, const Request& request);
std::optional<Reply> HandleStockOrder(HandlerContext& context, const Request& request);
std::optional<Reply> HandleFoOrder(HandlerContext& context, const Request& request);
std::optional<Reply> HandleRecall(HandlerContext& context, const Request& request);
std::optional<Reply> HandleFoOrderQuery(HandlerContext& context, const Request& request);
std::optional<Reply> HandleReturnedOrderQuery(HandlerContext& context, const Request& request);
std::optional<Reply> HandleUnsettledQuery(HandlerContext& context, const Request& request);
std::optional<Reply> HandleStockBalanceQuery(HandlerContext& context, const Request& request);
std::optional<Reply> HandleStockProfitQuery(HandlerContext& context, const Request& request);
std::optional<Reply> HandleDayInfo(HandlerContext& context, const Request& request);
std::optional<Reply> HandleHistoryInfo(HandlerContext& context, const Request& request);
std::optional<Reply> HandleRegistration(HandlerContext& context, const Request& request);
std::optional<Reply> HandleCertificate(HandlerContext& context, const Request& request);
std::optional<Reply> HandleAccounts(HandlerContext& context, const Request& request);
std::optional<Reply> HandleVersion(HandlerContext& context, const Request& request);

}  // namespace q6sim
