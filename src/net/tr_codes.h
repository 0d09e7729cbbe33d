// Request type numbers (TR codes) of the order server, the name under which
// each operation's failures are logged, and whether the body of a reply
// with that code is binary data that the asking operation reads itself
// ("kept raw") rather than text.
#pragma once

#include <cstdint>

namespace q6::net {

inline constexpr uint32_t kTrKeepAlive = 2;
inline constexpr uint32_t kTrReportRecall = 12415;
inline constexpr uint32_t kTrFoOrderQuery = 16208;
inline constexpr uint32_t kTrLogin = 20000;
inline constexpr uint32_t kTrLogout = 20001;
inline constexpr uint32_t kTrStockOrder = 40001;
inline constexpr uint32_t kTrFutureOrder = 40005;
inline constexpr uint32_t kTrFoDayInfo = 41020;
inline constexpr uint32_t kTrUnsettled = 42011;
inline constexpr uint32_t kTrRegistration = 50002;
inline constexpr uint32_t kTrCertificate = 100040;
inline constexpr uint32_t kTrCertificationTest = 100134;
inline constexpr uint32_t kTrSignedAccounts = 100135;
inline constexpr uint32_t kTrVersionCheck = 100138;
inline constexpr uint32_t kTrStockBalanceSummary = 100151;
inline constexpr uint32_t kTrFoReturnedOrders = 123999;
inline constexpr uint32_t kTrStockBalance = 132011;
inline constexpr uint32_t kTrFoHistory = 171030;

struct TrCode {
  uint32_t code;
  const char* logged_as;  // null: failures are not logged under a name
  bool kept_raw;
};

inline constexpr TrCode kTrCodes[] = {
    {kTrKeepAlive, nullptr, false},
    {10, nullptr, true},
    {11, nullptr, true},
    {kTrReportRecall, "TR_GET_RESPONSE", true},
    {kTrFoOrderQuery, "TR_FO_ORDER_QRY", false},
    {kTrLogin, "TR_LOGIN", false},
    {kTrLogout, nullptr, false},
    {kTrStockOrder, "TR_FUTURE", false},
    {kTrFutureOrder, "TR_FUTURE", false},
    {kTrFoDayInfo, "TR_FO_HIST_INFO", true},
    {kTrUnsettled, "TR_UNSETTLED_QRY", false},
    {kTrRegistration, nullptr, false},
    {kTrCertificate, "TR100040", false},
    {kTrCertificationTest, nullptr, false},
    {kTrSignedAccounts, "TR100135_QuerySignedAccounts", false},
    {kTrVersionCheck, "TR_100138", true},
    {kTrStockBalanceSummary, "TR_MOB_STOCK_BALANCE", false},
    {kTrFoReturnedOrders, "TR_FO_RETURN_ORDER_QRY", false},
    {kTrStockBalance, "TR_STOCK_BALANCE_QRY", false},
    {kTrFoHistory, "TR_FO_GET_HIST_INFO", true},
};

constexpr const TrCode* FindTrCode(uint32_t code) {
  for (const TrCode& t : kTrCodes) {
    if (t.code == code) return &t;
  }
  return nullptr;
}

// Unknown codes are carried as text.
constexpr bool IsKeptRaw(uint32_t code) {
  const TrCode* t = FindTrCode(code);
  return t != nullptr && t->kept_raw;
}

// The name for failure lines, or "" when the code has none.
constexpr const char* TrLogName(uint32_t code) {
  const TrCode* t = FindTrCode(code);
  return t != nullptr && t->logged_as != nullptr ? t->logged_as : "";
}

}  // namespace q6::net
