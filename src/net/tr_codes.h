// Request type numbers (TR codes) of the order server, the one place they
// are written down, and whether the body of a reply with that code is
// binary data that the asking operation reads itself ("kept raw") rather
// than text.
#pragma once

#include <cstdint>

namespace q6::net {

inline constexpr uint32_t kTrKeepAlive = 2;
inline constexpr uint32_t kTrRawReply10 = 10;  // reply only
inline constexpr uint32_t kTrRawReply11 = 11;  // reply only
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

// The codes whose reply bodies are kept raw; every other code, known or
// not, is carried as text.
inline constexpr uint32_t kKeptRawCodes[] = {kTrRawReply10, kTrRawReply11, kTrReportRecall,
                                             kTrFoDayInfo,  kTrVersionCheck, kTrFoHistory};

constexpr bool IsKeptRaw(uint32_t code) {
  for (uint32_t kept : kKeptRawCodes) {
    if (kept == code) return true;
  }
  return false;
}

}  // namespace q6::net
