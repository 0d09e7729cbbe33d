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
#include "sim/config.h"
#include "sim/frame.h"
#include "sim/session.h"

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

class OrderBook;

struct HandlerContext {
  const Config& config;
  Session& session;
  OrderBook& book;
  q6::platform::LocalTime now;
  // A readable note for the trace (ASCII or UTF-8), e.g. why a login was refused.
  std::string note;
  // What the request breaks in the protocol (a malformed record), readable;
  // recorded as violations in strict mode.
  std::vector<std::string> violations;
  // Report records to push to the user after the reply.
  std::vector<std::string> reports;
};

using TrHandler = std::optional<Reply> (*)(HandlerContext& context, const Request& request);

// The handler for tr, or null: the server then sends its generic reply.
TrHandler FindHandler(uint32_t tr);

// TR codes with a handler of their own.
inline constexpr uint32_t kTrKeepAlive = 2;
inline constexpr uint32_t kTrLogin = 20000;
inline constexpr uint32_t kTrLogout = 20001;
inline constexpr uint32_t kTrRecall = 12415;
inline constexpr uint32_t kTrFoOrderQuery = 16208;
inline constexpr uint32_t kTrDayInfo = 41020;
inline constexpr uint32_t kTrUnsettled = 42011;
inline constexpr uint32_t kTrStockProfit = 100151;
inline constexpr uint32_t kTrReturnedOrders = 123999;
inline constexpr uint32_t kTrStockBalance = 132011;
inline constexpr uint32_t kTrHistoryInfo = 171030;
inline constexpr uint32_t kTrStockOrder = 40001;
inline constexpr uint32_t kTrFoOrder = 40005;
inline constexpr uint32_t kTrRegistration = 50002;
inline constexpr uint32_t kTrCertificate = 100040;
inline constexpr uint32_t kTrAccounts = 100135;
inline constexpr uint32_t kTrVersion = 100138;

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
